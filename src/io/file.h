#pragma once

#include <cstdint>
#include <functional>

#include "core/string.h"
#include "core/string_list.h"
#include "io/file_enumerator.h"
#include "io/file_name.h"

class RStream;

enum class RSystemPath : int32_t {
    Data,      ///< "Korvane" in the application data of all users.
    UserData,  ///< "Korvane" in the user's application data.
    User,      ///< The parent of the user's documents.
    Documents,
    UserDocuments,
    ProgramFiles,
    Components,
    StartMenu,
    UserStartMenu,
    StartMenuPrograms,
    UserStartMenuPrograms,
    Desktop,
    UserDesktop,
    System,
    Fonts,
    Temp,
};

/// What `RFile::CollectFiles` looks for.
struct RFileSearch {
    RFlags<RFileListing> Listing = RFileListing::Files;
    /// Links to folders are listed but not entered.
    bool Recursive = false;
    /// The entries are written relative to this folder; without one they are full paths.
    RString Base;
    /// Borrowed; null admits every file.
    const RFileFilterList* Filters = nullptr;
    /// Told each folder before it is read; false skips it with all that it holds.
    std::function<bool(const RString& folder)> Progress;
};

/// The file system. Any thread may call these; failures are `RException`s that end with the system's own reason.
///
/// Paths that come back are in the framework form: absolute, with "/" as the only separator and none at the end, so
/// that a drive's root is "C:". Paths that go in may use either separator.
class RFile {
public:
    RFile() = delete;

    // Path texts

    /// The text after the last backslash or, when there is none, after the last "/".
    static RString GetFileName(const RString& path);
    /// The file name before and after its last ".".
    static RString GetFileTitle(const RString& path);
    static RString GetExtension(const RString& path);

    /// Into the framework form; a relative path goes behind the current folder. Leaves ".." and the empty path alone.
    static RString NormalizePath(const RString& path);

    /// `path` as seen from the folder `base`, both in the framework form; unchanged when they share no root.
    static RString GetRelativePath(const RString& path, const RString& base);

    // Places

    /// The host's current folder. The Windows headers make a macro of this name, so they stay out of this header and of
    /// every file that calls it.
    static RString GetCurrentDirectory();
    /// Does not create "Korvane".
    static RString GetSystemPath(RSystemPath kind);
    /// "data", "userdata", "user" and so on.
    static RString GetSystemPathName(RSystemPath kind);
    /// Appends "C:" and the like.
    static void GetLogicalDrives(RStringList& list);

    // Tests. None throws, and all are true for the empty path, which stands for the list of drives.

    static bool Exists(const RString& path);
    /// True for any "X:".
    static bool IsDirectory(const RString& path);
    /// The same, on a drive that answers.
    static bool IsDirectoryAccessible(const RString& path);

    // Changes

    /// Both accept a folder that exists.
    static void CreateFolder(const RString& path);
    static void CreatePath(const RString& path);
    /// Moves a file or a folder. Fails when `to` exists.
    static void Rename(const RString& from, const RString& to);
    /// Deletes a read-only file too.
    static void Delete(const RString& path);
    static void RemoveFolder(const RString& path);
    /// `ForEachFile(path, RFile::DeleteEntry)` deletes a tree.
    static void DeleteEntry(const RString& path, bool isFolder);

    // Contents

    // Saving goes through `RSaveFileSafely`, in "io/safe_save.h".

    /// Does nothing when there is no such file.
    static void CopyToStream(const RString& path, RStream& destination);

    // Walks

    /// Appends the entries of the folder `path`, or `path` itself when it is a file. A plain search sorts the whole
    /// list; a recursive one keeps the system's order, with each folder before its contents.
    static void CollectFiles(const RString& path, const RFileSearch& search, RStringList& list);

    /// Visits a file, or everything in a tree, each folder after its contents. Links are visited but not entered,
    /// except that `skipSelf` leaves out `path` itself and always visits what it holds. Throws for the empty path.
    static void ForEachFile(const RString& path, const std::function<void(const RString& path, bool isFolder)>& visit,
                            bool skipSelf = false);

    // The shell

    /// Starts a program, or else opens a document or an address. With `wait` the result is the exit code.
    static int32_t Execute(const RString& file, const RStringList& arguments = {}, const RString& workingFolder = {},
                           bool wait = false);

    /// These two never throw; false says that nothing opened. An address without a ":" gets "http://" in front.
    static bool ExecuteWWW(const RString& address);
    static bool ExecuteMail(const RString& address, const RString& subject);
};
