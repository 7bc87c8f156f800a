// Finding the tutorial files beside the program: the folder walk, the kinds of file, the order and the player.
#pragma once

#include <string>
#include <vector>

// True for a name whose extension, ignoring case, is ".CHM", ".AVI" or ".PDF".
bool IsTutorialFile(const std::string& Name);
// True for a name whose extension, ignoring case, is ".AVI".
bool IsTutorialVideo(const std::string& Name);

// Appends the tutorial files of Folder and of its plain sub-folders to List.
// A folder that is hidden, read-only or a link is not walked into; it is
// tested by its name like a file. A missing folder adds nothing.
void ScanTutorials(std::vector<std::string>& List, const std::string& Folder);

// Sorts full paths ignoring case.
void SortTutorials(std::vector<std::string>& List);

// The menu caption of a tutorial: its file name without folder and extension.
std::string TutorialCaption(const std::string& Path);

// The player that must lie beside a video: "Vistrel.exe" in the video's folder.
std::string TutorialPlayer(const std::string& VideoPath);
