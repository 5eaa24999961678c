#pragma once
// The consent popups' templates and the builder of the consent-popup
// controller's object.
//
// Templates (registered with the engine and the gallery under these names):
// "AgeGatePopup", "ConsentPopup", "DeclinedConsentPopup", "GenericGDPRPopup",
// "ParentNeededPopup", "ParentalConsentPopup", "PrivacyPolicyPopup",
// "TermsAndConditionsPopup". Each fills its canvas and shows a popup frame
// "Panel" with "Title", "Body" and "Buttons/Confirm", "Buttons/Cancel" (see
// Popups.h for the parts of each kind). Texts are terms of
// assets/localisation/consent.csv.
//
// BuildConsentPopupController makes the root object "GDPRPopupController":
// an overlay canvas sorted above the app's (kSortingOrder), a full-screen
// "Blocker" under its popups, and the controller with the eight templates.

#include "platform/core/Engine.h"

namespace Zel::GDPR
{

class GDPRPopupController;

inline constexpr int kConsentCanvasSortingOrder = 100;

void RegisterConsentTemplates(Platform::Engine& engine);
// Made as a root of the active scene; the controller keeps itself alive
// across scene loads.
GDPRPopupController* BuildConsentPopupController();

} // namespace Zel::GDPR
