#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace association {

inline constexpr char kDesktopId[] = "xingfan-player.desktop";
inline constexpr char kPlaylistMimeType[] = "application/x-xingfan-playlist";
inline constexpr char kMp3MimeType[] = "audio/mpeg";
inline constexpr char kDefaultApplications[] = "Default Applications";
inline constexpr char kAddedAssociations[] = "Added Associations";

// A file of the desktop registration could not be read or written. The text is for the user.
class XdgError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One argument of a desktop entry's Exec key: quoted, with the characters that the desktop
// would otherwise expand or split on escaped, so that the program receives exactly `argument`.
QString execArgument(const QString& argument);

// The desktop entry of the player started as `executablePath`, offering it for `mimeTypes`
// (no MimeType key when there are none).
QByteArray desktopEntry(const QString& executablePath, const QStringList& mimeTypes);

// The XDG folders. $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults below $HOME when
// unset or not absolute (relative values are invalid and must be ignored); the system's folders
// of $XDG_DATA_DIRS and $XDG_CONFIG_DIRS, only read, and the names of the current desktop.
struct XdgHomes {
    QString data;
    QString config;
    QStringList dataDirs = {};
    QStringList configDirs = {};
    QStringList desktops = {};
    static XdgHomes fromEnvironment();
};

// Marks the files that the registration writes, so that it takes back only its own: an
// installed desktop entry, icon or MIME type at the same place is never touched.
inline constexpr char kRegistrationKey[] = "X-Xingfan-Player-Registration=true";
inline constexpr char kRegistrationComment[] = "<!-- xingfan-player file association -->";

// The player as the desktop sees it: its desktop entry, the MIME type of .qyl playlists with
// the player's icon, and its lines in mimeapps.list. Only the user's folders are written;
// the files of the system and other programs' entries are never touched.
//
// .qyl on: the playlist type is defined and the player is its default application.
// .mp3 on: the player is offered for audio/mpeg beside the other programs, and whatever opens
// MP3 files now keeps doing so: when the user has no default for them, the program that the
// desktop picks now is written down as that default first. Off takes back exactly what on put
// there: its own files (never one it did not write, such as an installed desktop entry), its
// lines, and the groups, default and file it made, as long as nobody changed them since.
class XdgRegistration {
  public:
    using ToolRunner = std::function<void(const QString& tool, const QStringList& arguments)>;

    explicit XdgRegistration(QString executablePath, XdgHomes homes = XdgHomes::fromEnvironment());

    // Start: the stored choice applied again as the player starts. With both off, mimeapps.list
    // is read only when the record says that something of ours is in it, and a list that cannot
    // be read then is left for a later start without a word. Choice: the user has just chosen.
    enum class Occasion { Start, Choice };

    // Brings the files in line with the two flags; files that already say so are left as they
    // are, and the desktop's caches are refreshed only when something changed. Raises XdgError
    // when a file cannot be written or mimeapps.list cannot be read; a file that cannot be
    // removed is left quietly.
    void apply(bool qylOn, bool mp3On, Occasion occasion = Occasion::Choice);

    QString desktopFilePath() const;
    QString mimePackagePath() const;
    QString iconPath() const;
    QString mimeAppsPath() const;
    // What the registration made in mimeapps.list besides its own lines.
    QString recordPath() const;

    // Runs a cache tool such as update-mime-database. By default runInstalledTool.
    ToolRunner runTool;
    // Runs `tool` from PATH with `arguments` (no shell) and waits for it; does nothing when the
    // tool is not installed and ignores how it ends.
    static void runInstalledTool(const QString& tool, const QStringList& arguments);

  private:
    void updateMimeApps(bool qylOn, bool mp3On, Occasion occasion);

    QString executablePath_;
    XdgHomes homes_;
};

}  // namespace association
