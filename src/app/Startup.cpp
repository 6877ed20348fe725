#include "app/Startup.h"

#include "app/InstanceGuard.h"
#include "platform/AppTitle.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"

namespace app {

QString secondInstanceQuestion() {
    return QStringLiteral("程序已运行了一个以上的实例") + "\n\r" +
           QStringLiteral("您是否还要运行另五个实例？");
}

bool handOverToRunningInstance(InstanceGuard& guard, platform::Dialogs& dialogs) {
    if (!guard.otherInstanceRuns()) {
        return false;
    }
    const platform::Answer answer = dialogs.message(nullptr, secondInstanceQuestion(),
                                                    QString::fromUtf8(platform::kApplicationTitle),
                                                    platform::Buttons::OkCancel);
    if (answer == platform::Answer::Ok) {
        return false;
    }
    guard.requestActivation();
    return true;
}

Windows createWindows(media::MediaPlayer& player, platform::Dialogs& dialogs,
                      playlist::PlaylistModel& playlist, const QByteArray& paramLine) {
    Windows windows;
    const auto make = [&dialogs](const std::function<void()>& step) {
        platform::runReported(dialogs, nullptr, step);
    };
    make([&] {
        windows.form1 = std::make_unique<TForm1>(player, dialogs, playlist, paramLine);
        windows.form1->show();
    });
    if (!windows.form1) {
        return windows;
    }
    TForm1& form1 = *windows.form1;
    make([&] { windows.form2 = std::make_unique<TForm2>(form1, dialogs, playlist); });
    make([&] { windows.about = std::make_unique<Tabout>(form1); });
    make([&] { windows.form3 = std::make_unique<TForm3>(form1); });
    form1.setWindows(windows.form2.get(), windows.about.get(), windows.form3.get());
    return windows;
}

}  // namespace app
