/*
 * Validates a typed display name and, if it passes, stores it for the local player and sends it to
 * the account system. Submit runs Check, shows a message box on refusal and otherwise calls Apply
 * with the cleaned name. The local change comes first and does not wait for the server's answer.
 */
#include "shell/profile/DisplayName.h"

#include "data/Database.h"
#include "data/User.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "online/IServiceProvider.h"
#include "platform/services/BadWordFilter.h"
#include "platform/services/Localisation.h"
#include "platform/services/Unicode.h"
#include "platform/ui/Text.h"
#include "shell/audio/EAudioFile.h"

namespace Sudoku
{

using Zel::Debugging::M;
namespace Strings = Platform::Strings;

std::optional<std::string> DisplayName::Check(std::string_view text, const Platform::BadWordFilter& filter)
{
    // The limit counts UTF-16 units and the cut comes first, so only the kept part is judged.
    std::u16string units = Strings::ToUtf16(text);
    if (units.size() > kMaxLength)
        units.resize(kMaxLength);
    bool invalid = false;
    for (char16_t u : units)
    {
        // Rejecting surrogates bars every character above U+FFFF: U+1F600 arrives as D83D and
        // DE00, and both are logged. An accent typed as a separate mark (e plus U+0301) is
        // refused, while the single character U+00E9 passes this test.
        switch (Strings::GeneralCategory(u))
        {
        case Strings::UnicodeCategory::NonSpacingMark:
        case Strings::UnicodeCategory::Surrogate:
        case Strings::UnicodeCategory::ModifierSymbol:
        case Strings::UnicodeCategory::OtherSymbol:
            M::LogWarningF(kLogChannel, "Filtered invalid char: U+{0:X4}", static_cast<int>(u));
            invalid = true;
            break;
        default:
            break;
        }
    }
    if (invalid)
        return std::nullopt;
    // Only whole units are left: the text reads back as it was typed.
    std::string name = Strings::ToUtf8(units);
    if (filter.HasBadWord(name) || name.empty())
        return std::nullopt;
    return name;
}

bool DisplayName::Submit(std::string_view text, const Platform::BadWordFilter& filter, Platform::Text* label,
                         IAccountSystem* account)
{
    std::optional<std::string> name = Check(text, filter);
    if (!name)
    {
        if (auto* boxes = Zel::UI::MessageBoxController::Instance())
        {
            if (Zel::UI::MessageBox* box =
                    boxes->ShowMessageBox("Generic", Platform::Localisation::Translate(kInvalidTerm), ""))
                box->OnButtonClicked().AddListener([](Zel::UI::MessageBox*, std::string)
                                                   { Audio::Play(EAudioFile::SoundButtonPress); });
            else
                M::LogWarning(kLogChannel, "The \"Generic\" message box is missing");
        }
        return false;
    }
    return Apply(*name, label, account);
}

bool DisplayName::Apply(const std::string& name, Platform::Text* label, IAccountSystem* account)
{
    // Without a local player nothing changes, not even the label, and no request is sent. True
    // means stored locally: a failed request is only logged, and the new name stays.
    Database* db = Database::Instance();
    Database::UserPtr user = db ? db->GetUser() : nullptr;
    if (!user)
    {
        M::LogWarning(kLogChannel, "No local player: the display name is not stored");
        return false;
    }
    if (label)
        label->SetText(name);
    user->SetDisplayName(name);
    db->UpdateUser(user);
    if (account)
        account->UpdateDisplayNameRequest(
            name, [name] { M::Log(kLogChannel, "DisplayName updated successfully to: " + name); },
            [name] { M::LogWarning(kLogChannel, "Failed to update displayName to: " + name); }, true);
    return true;
}

} // namespace Sudoku
