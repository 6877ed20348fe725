#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QStringList>
#include <atomic>

namespace platform {

namespace {
std::atomic<std::future<void>*> runningLoader{nullptr};
}  // namespace

void installFontSubstitutes() {
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {"AR PL UMing CN", "AR PL UMing TW", "WenQuanYi Micro Hei"});
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"),
                               {"AR PL UKai CN", "AR PL UKai TW", "WenQuanYi Micro Hei"});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {"WenQuanYi Micro Hei", "AR PL UMing CN", "DejaVu Sans"});
}

FontConfigurationLoader::FontConfigurationLoader()
    // The configuration becomes fontconfig's current one, which Qt's font database then takes.
    : reading_(std::async(std::launch::async, [] { FcInit(); })) {
    runningLoader.store(&reading_);
}

FontConfigurationLoader::~FontConfigurationLoader() {
    runningLoader.store(nullptr);
    reading_.wait();
}

void awaitFontConfiguration() {
    if (std::future<void>* reading = runningLoader.load()) {
        reading->wait();
    }
}

}  // namespace platform
