// The desktop program's language, taken from the environment as GNU programs take it: the
// list in LANGUAGE, then LC_ALL, LC_MESSAGES and LANG; its words through the C library's
// gettext, from the catalogs the build compiles from po/*.po (valvetrain.mo).
#pragma once

#include <string>

namespace valvetrain {

// The catalogs' name: LANG/LC_MESSAGES/valvetrain.mo.
inline constexpr char kTextDomain[] = "valvetrain";

// Sets the C library's locale from the environment and has ProgramWords() speak its language
// from the catalogs in CatalogFolder(); always in UTF-8. In the "C" or "POSIX" locale the
// program speaks English whatever LANGUAGE says, as GNU programs do. When the environment names
// a locale that is not installed (LANG=de_DE.UTF-8 where de_DE.UTF-8 was never generated), the
// locale becomes C.UTF-8 and the program still speaks the language that name starts with: the
// process's LANGUAGE is set to the name, unless it names languages already. Call it first thing
// in main(), before any text is made and before the toolkit starts.
void UseTheEnvironmentsLanguage();

// Where the catalogs are: share/locale beside the folder of the running executable when there
// is one (the build tree, or an installation unpacked elsewhere), otherwise the installation's
// locale folder.
std::string CatalogFolder();

}  // namespace valvetrain
