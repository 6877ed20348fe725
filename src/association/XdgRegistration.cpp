#include "association/XdgRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include "association/MimeAppsList.h"

namespace association {

namespace {

// mimeapps.list is a few lines; anything far larger is not one and is not loaded into memory.
constexpr qint64 kMaxMimeAppsSize = 1 << 20;
constexpr int kToolTimeoutMs = 10000;

QString xdgHome(const char* variable, const QString& fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::homePath() + fallbackBelowHome;
}

QByteArray resourceBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw XdgError(QString("找不到程序资源 %1").arg(path).toStdString());
    }
    return file.readAll();
}

void writeWhole(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw XdgError(QString("无法写入文件 %1：%2").arg(path, file.errorString()).toStdString());
    }
}

// True when the file had to be written.
bool writeIfChanged(const QString& path, const QByteArray& bytes) {
    QFile existing(path);
    if (existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly) &&
        existing.readAll() == bytes) {
        return false;
    }
    writeWhole(path, bytes);
    return true;
}

// True when a file was there and is gone now.
bool removeIfPresent(const QString& path) {
    return QFile::exists(path) && QFile::remove(path);
}

}  // namespace

QString execArgument(const QString& argument) {
    QString quoted = "\"";
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        } else if (c == '%') {
            quoted += '%';  // a literal percent sign is doubled, or it would start a field code
        }
        quoted += c;
    }
    quoted += '"';

    // The value is a string first: readers undo these escapes before they see the quoting.
    QString value;
    for (const QChar c : quoted) {
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '\n') {
            value += "\\n";
        } else if (c == '\t') {
            value += "\\t";
        } else if (c == '\r') {
            value += "\\r";
        } else {
            value += c;
        }
    }
    return value;
}

QByteArray desktopEntry(const QString& executablePath, const QStringList& mimeTypes) {
    QString text = QString::fromUtf8(resourceBytes(":/desktop/xingfan-player.desktop.in"));
    text.replace("@EXEC@", execArgument(executablePath));
    if (!mimeTypes.isEmpty()) {
        text += "MimeType=" + mimeTypes.join(';') + ";\n";
    }
    return text.toUtf8();
}

XdgHomes XdgHomes::fromEnvironment() {
    return {xdgHome("XDG_DATA_HOME", "/.local/share"), xdgHome("XDG_CONFIG_HOME", "/.config")};
}

XdgRegistration::XdgRegistration(QString executablePath, XdgHomes homes)
    : runTool(&XdgRegistration::runInstalledTool),
      executablePath_(std::move(executablePath)),
      homes_(std::move(homes)) {}

QString XdgRegistration::desktopFilePath() const {
    return homes_.data + "/applications/" + kDesktopId;
}

QString XdgRegistration::mimePackagePath() const {
    return homes_.data + "/mime/packages/xingfan-player.xml";
}

QString XdgRegistration::iconPath() const {
    return homes_.data + "/icons/hicolor/scalable/apps/xingfan-player.svg";
}

QString XdgRegistration::mimeAppsPath() const {
    return homes_.config + "/mimeapps.list";
}

void XdgRegistration::apply(bool qylOn, bool mp3On) {
    const bool anyOn = qylOn || mp3On;
    QStringList mimeTypes;
    if (mp3On) {
        mimeTypes << kMp3MimeType;
    }
    if (qylOn) {
        mimeTypes << kPlaylistMimeType;
    }

    // The entry exists before mimeapps.list names it, and goes only after its lines there.
    bool desktopChanged = false;
    if (anyOn) {
        writeIfChanged(iconPath(), resourceBytes(":/desktop/xingfan-player.svg"));
        desktopChanged =
            writeIfChanged(desktopFilePath(), desktopEntry(executablePath_, mimeTypes));
    }
    const bool mimeChanged =
        qylOn ? writeIfChanged(mimePackagePath(), resourceBytes(":/desktop/xingfan-player.xml"))
              : removeIfPresent(mimePackagePath());
    updateMimeApps(qylOn, mp3On);
    if (!anyOn) {
        desktopChanged = removeIfPresent(desktopFilePath());
        removeIfPresent(iconPath());
    }

    if (desktopChanged) {
        runTool("update-desktop-database", {"-q", homes_.data + "/applications"});
    }
    if (mimeChanged) {
        runTool("update-mime-database", {homes_.data + "/mime"});
    }
}

void XdgRegistration::updateMimeApps(bool qylOn, bool mp3On) {
    const QString path = mimeAppsPath();
    QByteArray text;
    QFile file(path);
    if (file.exists()) {
        if (file.size() > kMaxMimeAppsSize) {
            throw XdgError(QString("文件太大，不像是关联列表：%1").arg(path).toStdString());
        }
        if (!file.open(QIODevice::ReadOnly)) {
            throw XdgError(
                QString("无法读取文件 %1：%2").arg(path, file.errorString()).toStdString());
        }
        text = file.readAll();
        file.close();
    }

    MimeAppsList list = MimeAppsList::parse(text);
    bool changed = false;
    if (qylOn) {
        changed |= list.add(kDefaultApplications, kPlaylistMimeType, kDesktopId,
                            MimeAppsList::Place::First);
    } else {
        changed |= list.remove(kDefaultApplications, kPlaylistMimeType, kDesktopId);
    }
    // Last among the added programs: the default for MP3 files stays with whatever has it.
    if (mp3On) {
        changed |=
            list.add(kAddedAssociations, kMp3MimeType, kDesktopId, MimeAppsList::Place::Last);
    } else {
        changed |= list.remove(kAddedAssociations, kMp3MimeType, kDesktopId);
    }

    if (!changed) {
        return;
    }
    if (list.isBlank()) {
        QFile::remove(path);
    } else {
        writeWhole(path, list.toBytes());
    }
}

void XdgRegistration::runInstalledTool(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        return;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (process.waitForStarted() && !process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
}

}  // namespace association
