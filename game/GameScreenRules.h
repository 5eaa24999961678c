#pragma once
// The in-game screen's fit rules, as pure functions of the screen size.
//
// Scaler match: the screen's adjustable canvas scalers match height (1)
// when width / height >= 0.5625 (9 : 16 and wider), else width (0).
// Spacer: the extra row above the pad is shown on tall, narrow screens only:
// scaler match 0, height above 1920 px and width / height <= 0.42857143
// (3 : 7 and narrower).

namespace Sudoku::GameScreenRules
{

inline float ScalerMatch(float width, float height)
{
    return height > 0 && width / height >= 0.5625f ? 1.0f : 0.0f;
}

inline bool SpacerShown(float parentMatch, float width, float height)
{
    return parentMatch == 0.0f && height > 1920.0f && width / height <= 0.42857143f;
}

} // namespace Sudoku::GameScreenRules
