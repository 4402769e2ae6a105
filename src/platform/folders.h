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

// A folder only this user can write, for the program's own pages and its instance lock:
// "lanhu-monitor" in the runtime folder ($XDG_RUNTIME_DIR), else "lanhu-monitor-<uid>" in the
// temporary folder. Made with mode 0700; a folder of that name that is a symbolic link, belongs
// to another user or lets others in is not used, since whoever made it could swap the files.
// With a trailing "/"; empty when no such folder can be had.
std::string privateFolder();

// The rule privateFolder() uses on each candidate: makes the folder when it is missing and says
// whether it is a real folder of this user's that nobody else can enter.
bool makePrivateFolder(const std::string& path);
