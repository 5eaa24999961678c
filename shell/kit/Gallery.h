#pragma once
// The template gallery: every registered template (Kit::RegisterTemplate),
// each sample of it, in every language, drawn headless and checked.
//
//   landora-sudoku --headless --size 1080x1920 --gallery DIR
//
//   landora-sudoku --headless --gallery DIR --gallery-language fr
//
// writes DIR/<language code>/<template>[.<sample>].png, a contact sheet per
// language (DIR/<code>/contact-sheet[-N].png, twelve templates a page) and
// DIR/report.txt, and lists on the log every fault it finds:
//   * a missing sprite (an image asked for art by path and got none),
//   * a missing term (a label's term has no text in that language),
//   * an untranslated text (code filled a label from a term with no text,
//     so the label shows the term's key),
//   * a text that does not fit its box: wider or taller than its rectangle
//     as it is set (wrapping measured at the rectangle's width; best-fit
//     labels measured at their smallest size),
//   * glyphs outside their box: a text that fits by its lines but whose
//     letters' ink (a mark above a capital, a descender) reaches above or
//     below its rectangle, laid out by the renderer's text engine as drawn,
//   * a placeholder sprite (a picture with no visible pixel, or a flat
//     square of one colour, where art was asked for),
//   * an English text (a visible text equal to the English text of a term
//     this language translates otherwise; terms with the same text in every
//     language, as names and numbers, are left alone, and so are the words a
//     language writes as English does, listed in
//     localisation/same-as-english.json),
//   * a covered control (an interactable control whose middle is under
//     another one: a tap there lands on that one, as hit-testing follows
//     the drawing order; not one the player drags the other off, a swiped
//     row's Remove button, nor one under a modal layer's scrim, nor one of a
//     part put away until the player brings it into view, Kit::RevealedPart),
//   * a size difference (each template drawn again at the other documented
//     size, 540 x 960 or 1080 x 1920, in the first language, differs from its
//     picture once both are scaled alike: a renderer fault).
// The report counts the faults of each kind.
// The result is 0 with no fault, 1 with any.
//
// Screens and popups fill the canvas "MainCanvas"; rows and widgets are shown
// at their registered size in the middle of it, over the page colour.

#include <filesystem>
#include <string>
#include <vector>

namespace Platform
{
class AppHarness;
class GameObject;
class TextEngine;
} // namespace Platform

namespace Sudoku::Kit
{

struct GalleryFault
{
    std::string language; // code
    std::string entry;    // "<template>" or "<template>.<sample>"
    std::string what;     // "missing sprite UI/...", "missing term ...", "overflow ..."
};

// The kinds of fault the gallery looks for, as each fault's text starts
// ("missing sprite", ...), in the order the report counts them.
const std::vector<std::string>& GalleryCheckKinds();

// The faults of one built template tree in a language (used by the gallery
// and by tests); the glyphs are checked with the renderer's text engine
// when one is given.
std::vector<GalleryFault> CheckTemplate(Platform::GameObject& root, const std::string& language,
                                        const std::string& entry, Platform::TextEngine* text = nullptr);

// Every enabled language, or only the one whose code is given; with one
// language the report is DIR/<code>/report.txt, so that several languages
// can be drawn into one folder at the same time.
int RunGallery(Platform::AppHarness& app, const std::filesystem::path& dir, const std::string& language = {});

} // namespace Sudoku::Kit
