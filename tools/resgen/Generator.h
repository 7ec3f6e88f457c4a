#pragma once
// Writes every resource of the manifest: the packages and loose files of the program
// folder and the hall folder's pictures; and the contact sheet of cards, buttons and
// emotes.

#include <string>

namespace resgen {

// programDir and hallDir are disk folders (created when missing). False with the reason
// in `error` when something cannot be drawn or written.
bool GenerateResources(const std::string& programDir, const std::string& hallDir, std::string* error);
// One PNG with a card face set, a card back, every button and every emote.
bool WriteContactSheet(const std::string& pngPath, std::string* error);

}  // namespace resgen
