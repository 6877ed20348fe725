#include "platform/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

namespace platform {

namespace {

// The program's own texts in one small face (the glyphs of WenQuanYi Micro Hei that they use):
// the whole CJK face is opened only for a character outside it, such as a file's name.
QString& uiFamily() {
    static QString family;
    return family;
}

}  // namespace

void installFontSubstitutes() {
    if (uiFamily().isEmpty()) {
        // Read where the program's image holds it: the toolkit and FreeType make no copy.
        const QResource face(QStringLiteral(":/fonts/xingfan-ui.ttf"));
        const QByteArray data =
            face.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char*>(face.data()),
                                          static_cast<qsizetype>(face.size()))
                : face.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        uiFamily() = families.isEmpty() ? QString() : families.first();
    }
    QStringList sans{"WenQuanYi Micro Hei", "AR PL UMing CN", "DejaVu Sans"};
    if (!uiFamily().isEmpty()) {
        sans.prepend(uiFamily());
    }
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {"AR PL UMing CN", "AR PL UMing TW", "WenQuanYi Micro Hei"});
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"),
                               {"AR PL UKai CN", "AR PL UKai TW", "WenQuanYi Micro Hei"});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
}

QFont withProgramFace(QFont font) {
    if (!uiFamily().isEmpty() && !font.families().contains(uiFamily())) {
        font.setFamilies({font.family(), uiFamily()});
    }
    return font;
}

}  // namespace platform
