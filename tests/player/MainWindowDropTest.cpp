#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "support/MainWindowRig.h"

// Files dragged from the file manager onto the main window.

namespace {

class MainWindowDropTest : public testsupport::PlaybackTest {
  protected:
    static QMimeData* urls(const QList<QUrl>& list) {
        auto* data = new QMimeData;
        data->setUrls(list);
        return data;
    }
    static QUrl local(const QByteArray& name) { return QUrl::fromLocalFile(QString(name)); }

    // Drags `data` over the window and drops it; true when the window took the drop.
    bool drop(QMimeData* data) {
        std::unique_ptr<QMimeData> owned(data);
        QDragEnterEvent enter(QPoint(100, 60), Qt::CopyAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QDropEvent dropped(QPointF(100, 60), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &dropped);
        EXPECT_EQ(enter.isAccepted(), dropped.isAccepted());
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }
};

// A drop plays what it holds as the open dialogs play what is chosen in them.
TEST_F(MainWindowDropTest, DroppedFilesPlayAsIfChosenInTheOpenDialogs) {
    struct Case {
        const char* name;
        QList<QUrl> urls;
        PlayMode mode;
        QString modePanel;
        std::string playing;
        QStringList trackMenu;
        bool trackMenuShown;
    };
    const Case cases[] = {
        {"one file", {local(kB)}, PlayMode::Single, "单曲播放", kB.toStdString(), {}, false},
        {"several files",
         {local(kC), local(kA)},
         PlayMode::Multi,
         "多曲播放",
         kC.toStdString(),
         {"c.mp3", "a.mp3"},
         true},
        {"local files among others",
         {QUrl("https://example.com/x.mp3"), local(kA), QUrl("sftp://host/b.mp3")},
         PlayMode::Single,
         "单曲播放",
         kA.toStdString(),
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model().closeAll();
        EXPECT_TRUE(drop(urls(c.urls)));
        EXPECT_EQ(model().playMode(), c.mode);
        EXPECT_EQ(panel(4), c.modePanel);
        EXPECT_EQ(openFile(), c.playing);
        EXPECT_EQ(panel(2), "正在播放......");
        EXPECT_EQ(itemCaptions(), c.trackMenu);
        EXPECT_EQ(trackMenuVisible(), c.trackMenuShown);
        EXPECT_FALSE(model().paused());
    }
    // Nothing but the files went to the dialogs.
    EXPECT_TRUE(fileRequests().isEmpty());
}

// A drop after a pause starts the dropped file from its beginning, as the dialogs do.
TEST_F(MainWindowDropTest, DropAfterPauseOpensTheNewFile) {
    openSeveral({kA, kB});
    model().pause();
    ASSERT_TRUE(model().paused());
    EXPECT_TRUE(drop(urls({local(kC)})));
    EXPECT_FALSE(model().paused());
    EXPECT_EQ(openFile(), kC.toStdString());
    EXPECT_EQ(model().playMode(), PlayMode::Single);
}

TEST_F(MainWindowDropTest, DropsWithoutLocalFilesAndDropsOnADisabledWindowAreRefused) {
    openSeveral({kA, kB});
    const auto unchanged = [&] {
        EXPECT_EQ(model().playMode(), PlayMode::Multi);
        EXPECT_EQ(openFile(), kA.toStdString());
        EXPECT_TRUE(messages().isEmpty());
    };
    {
        SCOPED_TRACE("web addresses");
        EXPECT_FALSE(drop(urls({QUrl("https://example.com/c.mp3")})));
        unchanged();
    }
    {
        SCOPED_TRACE("text, no addresses");
        auto* text = new QMimeData;
        text->setText(QString(kC));
        EXPECT_FALSE(drop(text));
        unchanged();
    }
    {
        // The system would take "/music/c.mp3" for this name.
        SCOPED_TRACE("a NUL in one of the names");
        EXPECT_FALSE(drop(urls({local(kB), QUrl::fromEncoded("file://" + kC + "%00.txt")})));
        unchanged();
    }
    {
        SCOPED_TRACE("a folder");
        EXPECT_FALSE(drop(urls({QUrl::fromLocalFile(QDir::tempPath())})));
        unchanged();
    }
    {
        SCOPED_TRACE("main window disabled by the playlist or about window");
        form->setEnabled(false);
        EXPECT_FALSE(drop(urls({local(kC)})));
        form->setEnabled(true);
        QCoreApplication::processEvents();
        unchanged();
    }
}

// A dropped file that is missing meets the same question as one chosen in the dialog.
TEST_F(MainWindowDropTest, MissingDroppedFileAsksAsTheDialogPathDoes) {
    answer(platform::Answer::Cancel);
    EXPECT_TRUE(drop(urls({local("/music/gone.mp3")})));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().front().text, "系统找不到要播放的文件，是否继续？");
    EXPECT_EQ(model().playMode(), PlayMode::None);
}

}  // namespace
