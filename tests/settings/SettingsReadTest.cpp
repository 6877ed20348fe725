#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "SettingsFiles.h"
#include "platform/Registry.h"
#include "settings/Settings.h"

// The two settings on their own, without a window.

namespace {

using namespace settingsrig;

// A missing or empty value is written as "1" and read as on; any other text but "1" is off and
// stays as it is; a value that is not a string raises and is not replaced.
TEST(SettingsReadTest, EachValueOnItsOwnWithTheWriteBack) {
    const QVariant list = QStringList{"1", "2"};
    struct Case {
        const char* name;
        std::optional<QVariant> planted;
        std::optional<bool> read;  // nullopt: raises
        std::optional<QString> after;
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, true, "1"},
        {"empty", QString(), true, "1"},
        {"on", QString("1"), true, "1"},
        {"off", QString("0"), false, "0"},
        {"other text", QString(" 1"), false, " 1"},
        {"not a string", list, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFiles();
        // The value under test as loop-all; the background value stays off and untouched.
        plantSettings(QString("0"), c.planted);
        settings::Settings stored;
        EXPECT_FALSE(stored.readBackgroundShown());
        if (c.read) {
            EXPECT_EQ(stored.readLoopAll(), *c.read);
        } else {
            EXPECT_THROW(stored.readLoopAll(), platform::RegistryError);
        }
        EXPECT_EQ(storedSetting(settings::kLoopAll), c.after);
        EXPECT_EQ(storedSetting(settings::kBackgroundShown), QString("0"));
    }
    resetFiles();
}

}  // namespace
