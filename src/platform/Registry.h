#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>

namespace platform {

// A failure of the settings store: a value that is not a string, or a write that did not reach
// the disk. The text says which store, key and value.
class RegistryError : public std::runtime_error {
  public:
    explicit RegistryError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The player's registry: string values under backslash-separated key paths, one INI file per
// root in $XDG_CONFIG_HOME/xingfan-player/ (HKEY_LOCAL_MACHINE.ini, HKEY_CLASSES_ROOT.ini).
//
// Key paths and value names are kept exactly as given (any characters, Chinese included); the
// empty value name is the key's default value. Empty path parts are skipped, as the system
// registry does with doubled backslashes. Names are case-sensitive.
//
// Every call goes to the file: a read sees what another player wrote a moment ago, a write
// holds the store's lock file, re-reads the file, merges and replaces it atomically. A store
// file that is there but cannot be read (no permission, a folder, a FIFO) reads as empty and is
// never replaced: every write to it raises RegistryError.
class Registry {
  public:
    enum Root { LocalMachine, ClassesRoot };

    // The store of `root` in the player's configuration folder.
    explicit Registry(Root root);
    // The store of `root` in `directory` (tests).
    Registry(Root root, const QString& directory);

    // The file that holds the store.
    const QString& fileName() const { return fileName_; }
    static QString defaultDirectory();

    // Makes `path` the current key. With `canCreate`, a missing key is created with every
    // missing key above it. False when the key does not exist afterwards; the path stays
    // current, so that a later write creates it or fails loudly.
    bool OpenKey(const QString& path, bool canCreate);
    // Leaves the current key; reads and writes then go to the root.
    void CloseKey();
    const QString& CurrentPath() const { return currentPath_; }

    // The string value `name` of the current key: missing or empty gives an empty text. A value
    // that is present but reads back as anything but a string raises RegistryError.
    QString ReadString(const QString& name) const;
    bool ValueExists(const QString& name) const;
    // Writes `value` under `name` of the current key (creating the key when missing); raises
    // RegistryError when the store cannot be written. Writing the value that is stored already
    // leaves the file untouched, but still fails when the store could not be written.
    void WriteString(const QString& name, const QString& value);

    bool KeyExists(const QString& path) const;
    // Deletes the key at `path` with all its values and subkeys. A missing key is no error;
    // false when the store could not be written.
    bool DeleteKey(const QString& path);

    // How names are kept in the INI file (exposed for tests).
    static QString storedKeyPath(const QString& path);
    static QString storedValueName(const QString& name);

  private:
    QString rootName() const;
    QString describe(const QString& name) const;

    Root root_;
    QString fileName_;
    QString currentPath_;
};

}  // namespace platform
