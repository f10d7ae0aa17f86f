#pragma once
// Local names are bytes; a QString holds only what is UTF-8. A command-line argument
// naming an existing file by a name that is not UTF-8 ("lat\xe9in.mp4") is reached
// through a symbolic link of a UTF-8 name (each stray byte shown as "\uFFFD") in a
// private folder of the user's runtime folder, left there for the running instance.

#include <QString>

#include <string_view>

// The argument as text: itself when it is UTF-8 or names nothing, else the link's path.
QString reachableLocalName(std::string_view argument);
