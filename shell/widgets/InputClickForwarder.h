#pragma once
// A transparent layer that passes presses, releases and clicks through to
// whatever lies beneath it.
//
// Each event is offered to the user-interface elements under the pointer,
// front to back as the raycast reports them, skipping the forwarder's own
// object, until one accepts it:
//   press    an element that handles pointer-down takes it (remembered);
//   release  remembered as the release element; on the pressed element,
//            while the gesture is still eligible, it becomes a click (the
//            click only, no pointer-up); otherwise an element that handles
//            pointer-up takes it.
// A drag between press and release makes the gesture ineligible for a
// click. Elements handling none of these are skipped.

#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"

namespace Sudoku
{

class InputClickForwarder : public Platform::UIBehaviour,
                            public Platform::IPointerDownHandler,
                            public Platform::IPointerUpHandler,
                            public Platform::IDragHandler
{
  public:
    void OnPointerDown(Platform::PointerEventData& data) override;
    void OnPointerUp(Platform::PointerEventData& data) override;
    void OnDrag(Platform::PointerEventData& data) override;

    Platform::GameObject* downObject() const { return m_DownObject.get(); }
    Platform::GameObject* upObject() const { return m_UpObject.get(); }
    bool isEligibleForClick() const { return m_IsEligibleForClick; }

  private:
    enum class Kind
    {
        Press,
        Release
    };
    void Forward(Platform::PointerEventData& data, Kind kind);
    bool Offer(Platform::GameObject* element, Platform::PointerEventData& data, Kind kind);

    Platform::Ref<Platform::GameObject> m_DownObject;
    Platform::Ref<Platform::GameObject> m_UpObject;
    bool m_IsEligibleForClick = false;
};

} // namespace Sudoku
