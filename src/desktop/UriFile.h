#pragma once

#include <QByteArray>
#include <QString>

#include "desktop/MprisRefusal.h"

namespace desktop {

// The local file a URI from the desktop names, as the bytes of its name, taken as a drop of
// that one URI takes it; or why it names none that could be opened.
struct UriFile {
    QByteArray name;
    Refusal refusal;
};
UriFile localFileOf(const QString& uri);

}  // namespace desktop
