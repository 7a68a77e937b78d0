// Where the program finds the files installed with it. Installed, they lie in the data folder of
// the program's own prefix (<prefix>/share/palimar beside <prefix>/bin/palimar), so a copy
// installed anywhere finds its own files; a program run from its build folder uses the copies
// built into it.
#pragma once
#include <string>

// The address of the help document for a help file "name.hlp": the installed
// <data folder>/help/name.html when there is one, else the built-in qrc:/help/name.html.
// programFolder is the folder the program runs from ("" : this program's own).
std::string HelpDocumentUrl(const std::string& helpFile, const std::string& programFolder = "");
