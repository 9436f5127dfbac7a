#pragma once

// The interface languages: 0 English (the texts in the code), 1 Bulgarian (compiled-in translations).
// Switching installs or removes the translators; every open window re-labels itself on the
// LanguageChange event. Any other index leaves the English texts.
class Translations {
public:
    static void apply(int language);
    static int current();
};
