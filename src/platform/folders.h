#pragma once

#include <string>

// The program folder holds 1.ini, ssjl.ini, tmd.ini, sec.ini, the alarm sound and Restart.sh.
// It is $LANHU_HOME when set, else the executable's folder, else (when that is not writable,
// or the program is installed in a system layout) $XDG_DATA_HOME/lanhu-monitor. No trailing
// "/".
std::string programFolder();

// The rule behind programFolder(), apart from the machine it reads.
struct ProgramFolderFacts {
    std::string lanhuHome; // $LANHU_HOME, may be empty
    std::string executableFolder;
    bool executableFolderWritable = false;
    std::string dataHome;   // $XDG_DATA_HOME or ~/.local/share
    bool installed = false; // the executable sits in an installed layout (bin/ + share/)
};
std::string chooseProgramFolder(const ProgramFolderFacts& facts);

// A file in the program folder: programFolder() + "/" + name.
std::string programFile(const std::string& name);

// The executable's own folder.
std::string executableFolder();

// Where the files shipped with the program (the alarm sound) are: share/lanhu-monitor beside
// the bin folder of an installed program, else the executable's own folder (a build tree).
std::string shippedFilesFolder();

// The user's desktop and temporary-files folders, each with a trailing "/".
std::string desktopFolder();
std::string tempFolder();

// Where exports go: the desktop folder when it exists, else the home folder, so a desktop that
// was never created does not make every export fail. With a trailing "/".
struct ExportFolder {
    std::string path;
    bool isDesktop = true;
};
ExportFolder chooseExportFolder(const std::string& desktop, bool desktopExists,
                                const std::string& home);
ExportFolder exportFolder();

// Where per-session runtime files (the instance lock) go: $XDG_RUNTIME_DIR, else the temp
// folder. With a trailing "/".
std::string runtimeFolder();
