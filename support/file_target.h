#ifndef AUTOCUT_SUPPORT_FILE_TARGET_H
#define AUTOCUT_SUPPORT_FILE_TARGET_H

#include <string>

namespace autocut::support {

// What a path names once its symbolic links are followed, the last one too
// when the file it points to does not exist yet. A file written there
// replaces (or makes) the file the links lead to and keeps the links.
class FileTarget {
public:
    enum class Kind {
        kMissing,  // nothing there yet: a new file goes there
        kRegular,
        kOther,  // a folder, a device, a FIFO, a socket, a loop of links
    };

    static FileTarget Of(const std::string& path);

    // The path with every link followed.
    const std::string& Path() const { return path_; }
    Kind What() const { return kind_; }
    // "a character device", "a FIFO", "a folder", ...: what kOther is, for a
    // message; "a regular file" or "nothing" for the others.
    const std::string& Description() const { return description_; }
    // The same for two names of one file (hard links, links to it, a path
    // written two ways) and for no two files: the device and inode on POSIX,
    // the volume serial number and file ID on Windows; for a file that does
    // not exist yet, its absolute path.
    const std::string& Identity() const { return identity_; }
    // A regular file, or none yet: what a file may be written over.
    bool Writable() const { return kind_ != Kind::kOther; }

private:
    std::string path_;
    Kind kind_ = Kind::kMissing;
    std::string description_;
    std::string identity_;
};

}  // namespace autocut::support

#endif
