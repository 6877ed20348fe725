/*
 * Puts the player on D-Bus through three adaptors that hang on one MprisService: the application,
 * its playback, and the properties of both. Qt exposes their properties and public slots under the
 * interface named in Q_CLASSINFO, and shows clients the introspection text written beside it, so a
 * change to a slot or property has to be made in both places. Reads and commands end at the
 * service or at a constant; the adaptors keep no playback state of their own.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

#include "desktop/MprisRefusal.h"

namespace desktop {

// Declared only, which is enough for the pointers kept here.
class MprisService;

// org.mpris.MediaPlayer2: the player as an application.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    // Written out so that the desktop reads each property's access and change signal right.
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.mpris.MediaPlayer2\">\n"
                "    <method name=\"Raise\"/>\n"
                "    <method name=\"Quit\"/>\n"
                "    <property name=\"CanQuit\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanRaise\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"HasTrackList\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"Identity\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"DesktopEntry\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"SupportedUriSchemes\" type=\"as\" access=\"read\"/>\n"
                "    <property name=\"SupportedMimeTypes\" type=\"as\" access=\"read\"/>\n"
                "  </interface>\n")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

  public:
    // The service must not be null, since getters and slots use it without a test. It becomes the
    // parent as well and so owns the adaptor.
    explicit MprisRootAdaptor(MprisService* service);

    bool canQuit() const;
    // Fixed, because Raise() passes the request on without a condition.
    bool canRaise() const { return true; }
    // Tells clients not to look for the track list interface, which none of these adaptors
    // provides.
    bool hasTrackList() const { return false; }
    QString identity() const;
    // An identifier for finding the desktop entry, unlike identity(), which is the name shown to
    // people.
    QString desktopEntry() const;
    QStringList supportedUriSchemes() const;
    // With the schemes, this tells clients what to hand to OpenUri. Four types cover three kinds
    // of file, because WAV goes by two names.
    QStringList supportedMimeTypes() const;

  public slots:
    // Qt takes the D-Bus method name from the slot's name, so the capital letter has to stay.
    void Raise();
    // Qt fills in a trailing QDBusMessage with the incoming call and leaves it out of the D-Bus
    // signature, which is why the introspection lists Quit without arguments.
    void Quit(const QDBusMessage& message);

  private:
    MprisService* service_;
};

// org.mpris.MediaPlayer2.Player: the transport, the current file and the volume.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    // The position moves on all the time and is never announced: readers ask for it.
    Q_CLASSINFO(
        "D-Bus Introspection",
        "  <interface name=\"org.mpris.MediaPlayer2.Player\">\n"
        "    <method name=\"Next\"/>\n"
        "    <method name=\"Previous\"/>\n"
        "    <method name=\"Pause\"/>\n"
        "    <method name=\"PlayPause\"/>\n"
        "    <method name=\"Stop\"/>\n"
        "    <method name=\"Play\"/>\n"
        "    <method name=\"Seek\">\n"
        "      <arg name=\"Offset\" type=\"x\" direction=\"in\"/>\n"
        "    </method>\n"
        "    <method name=\"SetPosition\">\n"
        "      <arg name=\"TrackId\" type=\"o\" direction=\"in\"/>\n"
        "      <arg name=\"Position\" type=\"x\" direction=\"in\"/>\n"
        "    </method>\n"
        "    <method name=\"OpenUri\">\n"
        "      <arg name=\"Uri\" type=\"s\" direction=\"in\"/>\n"
        "    </method>\n"
        "    <signal name=\"Seeked\">\n"
        "      <arg name=\"Position\" type=\"x\"/>\n"
        "    </signal>\n"
        "    <property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>\n"
        "    <property name=\"LoopStatus\" type=\"s\" access=\"readwrite\"/>\n"
        "    <property name=\"Rate\" type=\"d\" access=\"readwrite\"/>\n"
        "    <property name=\"Metadata\" type=\"a{sv}\" access=\"read\">\n"
        "      <annotation name=\"org.qtproject.QtDBus.QtTypeName\" value=\"QVariantMap\"/>\n"
        "    </property>\n"
        "    <property name=\"Volume\" type=\"d\" access=\"readwrite\"/>\n"
        "    <property name=\"Position\" type=\"x\" access=\"read\">\n"
        "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
        "value=\"false\"/>\n"
        "    </property>\n"
        "    <property name=\"MinimumRate\" type=\"d\" access=\"read\"/>\n"
        "    <property name=\"MaximumRate\" type=\"d\" access=\"read\"/>\n"
        "    <property name=\"CanGoNext\" type=\"b\" access=\"read\"/>\n"
        "    <property name=\"CanGoPrevious\" type=\"b\" access=\"read\"/>\n"
        "    <property name=\"CanPlay\" type=\"b\" access=\"read\"/>\n"
        "    <property name=\"CanPause\" type=\"b\" access=\"read\"/>\n"
        "    <property name=\"CanSeek\" type=\"b\" access=\"read\"/>\n"
        "    <property name=\"CanControl\" type=\"b\" access=\"read\">\n"
        "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
        "value=\"false\"/>\n"
        "    </property>\n"
        "  </interface>\n")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    // Written through MprisPropertiesAdaptor, which can answer why a write is refused.
    Q_PROPERTY(QString LoopStatus READ loopStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

  public:
    explicit MprisPlayerAdaptor(MprisService* service);

    QString playbackStatus() const;
    QString loopStatus() const;
    // Serves Rate, MinimumRate and MaximumRate alike. With both limits at 1.0, clients can tell
    // that the speed cannot be changed.
    double rate() const { return 1.0; }
    QVariantMap metadata() const;
    // A larger number is louder on this interface, the reverse of the volume bar, where 0 is the
    // loudest.
    double volume() const;
    // In microseconds: one second is 1000000 here, against 1045 units in the media layer.
    qlonglong position() const;
    // The introspection does not exempt this flag and the four after it from change signals, so
    // clients may keep the value they read and expect to be told when it changes.
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    // Its annotation says that changes are not announced, so a value that varied at run time would
    // go unnoticed by clients.
    bool canControl() const { return true; }

  public slots:
    // The message is needed because a return value cannot carry an error: an error reply is built
    // from the call that it answers.
    void Play(const QDBusMessage& message);
    void Pause(const QDBusMessage& message);
    void PlayPause(const QDBusMessage& message);
    void Stop(const QDBusMessage& message);
    void Next(const QDBusMessage& message);
    void Previous(const QDBusMessage& message);
    // Microseconds, counted from the current position and negative to go back: -2000000 means two
    // seconds earlier.
    void Seek(qlonglong Offset, const QDBusMessage& message);
    // Qt derives the D-Bus signature from the C++ types. QDBusObjectPath gives the type o that the
    // introspection promises, where a QString would give s and calls would no longer match.
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position,
                     const QDBusMessage& message);
    void OpenUri(const QString& Uri, const QDBusMessage& message);

  signals:
    // Clients that count on from the last position they read learn of a jump through this signal.
    // Qt relays an adaptor's signals to the bus, so emitting it is enough once the service is
    // registered there.
    void Seeked(qlonglong Position);

  private:
    MprisService* service_;
};

// The properties of the two interfaces above. Qt answers a refused write of an adaptor's
// property with a bare "Internal error"; the desktop is owed the reason, so this adaptor takes
// the properties interface before Qt does. Qt lists that interface in the introspection itself:
// the comment below stands in for this adaptor's part of it.
class MprisPropertiesAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    Q_CLASSINFO("D-Bus Introspection", "  <!-- Set of the media player's properties -->\n")

  public:
    // Takes the same service as the other two, because the properties interface answers for the
    // whole object they share.
    explicit MprisPropertiesAdaptor(MprisService* service);

  public slots:
    // QDBusVariant gives the reply the D-Bus type v that Get must have. GetAll needs no such
    // wrapper, since Qt sends a QVariantMap as a{sv}.
    QDBusVariant Get(const QString& interface, const QString& name, const QDBusMessage& message);
    QVariantMap GetAll(const QString& interface, const QDBusMessage& message);
    // LoopStatus, Rate and Volume are readwrite in the introspection but have no WRITE accessor in
    // their Q_PROPERTY, so a write can reach the service only through this slot.
    void Set(const QString& interface, const QString& name, const QDBusVariant& value,
             const QDBusMessage& message);

  private:
    MprisService* service_;
};

}  // namespace desktop
