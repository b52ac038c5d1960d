// SPDX-License-Identifier: MIT
// The settings file as the window reads and writes it: first show, loads, saves, the clover.
#include <gtest/gtest.h>

#include <QTest>

#include "app/form1.h"
#include "base/file_path.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

using testing::ReadAll;
using testing::WriteAll;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    form.AppDir = dir.path().string();
    form.FeedUnreachableReported();  // first show clears it only when the settings loaded
  }

  std::string ConfigPath() const { return dir.File("Config.ini"); }
  void WriteConfig(const std::string& folder, const std::string& mode) {
    WriteAll(ConfigPath(),
             "[Config]\r\nDownLoad_Directory=" + folder + "\r\nDownLoad_Mode=" + mode + "\r\n");
  }

  testing::TempDir dir;
  testing::MessageRecorder boxes;
  TForm1 form;
};

constexpr const char* kFreshFile = "[Config]\r\nDownLoad_Directory=\r\nDownLoad_Mode=0\r\n";

TEST_F(Settings, FirstShowWithoutAFileCreatesExactlyThreeLines) {
  form.show();
  EXPECT_EQ(ReadAll(ConfigPath()), kFreshFile);
  EXPECT_FALSE(form.FeedUnreachable());
  EXPECT_EQ(form.lbl_ad1->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(form.lbl_GuangBo->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(Settings, ADirectoryInPlaceOfTheFileIsNotLoadedButWrittenTo) {
  ASSERT_TRUE(std::filesystem::create_directory(ConfigPath()));
  form.show();
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_EQ(boxes.errors[0], QString::fromStdString("Unable to write to " + ConfigPath() + "."));
  EXPECT_TRUE(form.FeedUnreachable());  // the rest of the first show was skipped
}

TEST_F(Settings, ModeIsClampedIntoTheTrackBarAndWrittenBackClean) {
  struct Case {
    const char* stored;
    int mode;
  } cases[] = {{"5", 1}, {"-3", 0}, {"$1", 1}, {"0x1", 1}, {"0", 0}, {"1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteConfig("/photos", c.stored);
    TForm1 fresh;
    fresh.AppDir = form.AppDir;
    fresh.show();
    EXPECT_EQ(fresh.TrackBar1->value(), c.mode);
    EXPECT_EQ(fresh.edt_directory->text(), QStringLiteral("/photos"));
    fresh.SaveSettings();
    EXPECT_EQ(ReadAll(ConfigPath()), "[Config]\r\nDownLoad_Directory=/photos\r\nDownLoad_Mode=" +
                                         std::to_string(c.mode) + "\r\n");
  }
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(Settings, ModeThatIsNoNumberIsReportedAndSkipsTheRestOfFirstShow) {
  WriteConfig("/home/u/图片", "abc");
  form.TrackBar1->setValue(0);
  form.show();
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_EQ(boxes.errors[0], QStringLiteral("'abc' is not a valid integer value."));
  EXPECT_EQ(form.edt_directory->text(), QStringLiteral("/home/u/图片"));
  EXPECT_EQ(form.TrackBar1->value(), 0);
  EXPECT_TRUE(form.FeedUnreachable());
  EXPECT_FALSE(form.lbl_ad1->testAttribute(Qt::WA_SetCursor));
  // The file is repaired only by the next save.
  EXPECT_NE(ReadAll(ConfigPath()).find("DownLoad_Mode=abc"), std::string::npos);
}

TEST_F(Settings, MissingModeKeyReportsEmptyQuotes) {
  WriteAll(ConfigPath(), "[Config]\r\nDownLoad_Directory=/x\r\n");
  form.show();
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_EQ(boxes.errors[0], QStringLiteral("'' is not a valid integer value."));
}

TEST_F(Settings, LongFolderArrivesCutTo2047Characters) {
  const std::string folder = "/" + std::string(2999, 'd');
  WriteConfig(folder, "1");
  form.show();
  EXPECT_EQ(form.edt_directory->text().toStdString(), folder.substr(0, 2047));
}

TEST_F(Settings, ConfirmedFolderIsShownAndSaved) {
  form.show();
  QString asked_instruction, asked_folder = QStringLiteral("unset"), asked_root = "unset";
  form.ChooseFolderFn = [&](QWidget*, const QString& instruction, const QString& root,
                            QString& folder) {
    asked_instruction = instruction;
    asked_root = root;
    asked_folder = folder;
    folder = QStringLiteral("/srv/相册");
    return true;
  };
  form.edt_directory->setText(QStringLiteral("/old"));
  form.TrackBar1->setValue(1);
  QTest::mouseClick(form.gift_normal_bg, Qt::LeftButton, {}, QPoint(160, 17));
  EXPECT_EQ(asked_instruction, QStringLiteral("下载保存路径:"));
  EXPECT_TRUE(asked_root.isEmpty());
  EXPECT_TRUE(asked_folder.isEmpty());  // never preselected, even with a folder set
  EXPECT_EQ(form.edt_directory->text(), QStringLiteral("/srv/相册"));
  EXPECT_EQ(ReadAll(ConfigPath()),
            "[Config]\r\nDownLoad_Directory=/srv/相册\r\nDownLoad_Mode=1\r\n");
}

TEST_F(Settings, CancelledChooserKeepsTheFolderButStillRewritesTheFile) {
  WriteConfig("/keep", "0");
  form.show();
  WriteAll(ConfigPath(), "[Config]\r\nDownLoad_Directory=/edited\r\nDownLoad_Mode=0\r\n");
  form.TrackBar1->setValue(1);
  form.ChooseFolderFn = [](QWidget*, const QString&, const QString&, QString& folder) {
    folder = QStringLiteral("/ignored");
    return false;
  };
  QTest::mouseClick(form.gift_normal_bg, Qt::LeftButton, {}, QPoint(160, 17));
  EXPECT_EQ(form.edt_directory->text(), QStringLiteral("/keep"));
  EXPECT_EQ(ReadAll(ConfigPath()), "[Config]\r\nDownLoad_Directory=/keep\r\nDownLoad_Mode=1\r\n");
}

TEST_F(Settings, RefusedSaveIsReportedWithThePathAndAFullStop) {
  form.show();
  form.AppDir = dir.File("removed");
  form.ChooseFolderFn = [](QWidget*, const QString&, const QString&, QString& folder) {
    folder = QStringLiteral("/chosen");
    return true;
  };
  QTest::mouseClick(form.gift_normal_bg, Qt::LeftButton, {}, QPoint(160, 17));
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_EQ(boxes.errors[0],
            QString::fromStdString("Unable to write to " +
                                   FileInFolder(dir.File("removed"), "Config.ini") + "."));
  EXPECT_EQ(form.edt_directory->text(), QStringLiteral("/chosen"));
}

// Config.ini holds one line per setting: such a folder would split into two and read back cut.
TEST_F(Settings, FolderWithALineBreakIsRefusedAndTheFileKeepsItsLines) {
  WriteConfig("/keep", "0");
  form.show();
  form.ChooseFolderFn = [](QWidget*, const QString&, const QString&, QString& folder) {
    folder = QStringLiteral("/srv/a\nDownLoad_Mode=5");
    return true;
  };
  QTest::mouseClick(form.gift_normal_bg, Qt::LeftButton, {}, QPoint(160, 17));
  ASSERT_EQ(boxes.plain.size(), 1);
  EXPECT_EQ(boxes.plain[0],
            QStringLiteral("所选文件夹的名称中含有换行符，无法作为下载保存路径，请选择其他文件夹："
                           "/srv/a\nDownLoad_Mode=5"));
  EXPECT_TRUE(boxes.errors.isEmpty());
  EXPECT_EQ(form.edt_directory->text(), QStringLiteral("/keep"));
  EXPECT_EQ(ReadAll(ConfigPath()), "[Config]\r\nDownLoad_Directory=/keep\r\nDownLoad_Mode=0\r\n");
}

// The proxy the window's connections take shows under the sign-in, from Config.ini, else from
// the environment, also before there is a file; without one, no line.
TEST_F(Settings, TheProxyInUseShowsUnderTheSignInWithoutItsPassword) {
  const struct {
    const char* file;  // nullptr: no Config.ini yet
    const char* environment;
    QString line;
  } cases[] = {
      {nullptr, "socks5h://u:SeCrEt@10.1.2.3", QStringLiteral("代理：10.1.2.3:1080")},
      {"", "", QString()},
      {"Proxy=http://proxy.lan:3128", "socks5://h:1", QStringLiteral("代理：proxy.lan:3128")},
      {"Proxy=direct", "socks5://h:1", QString()},
      {"Proxy=socks4://h", "", QStringLiteral("代理：地址无效")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    std::filesystem::remove(ConfigPath());
    if (c.file != nullptr) WriteAll(ConfigPath(), kFreshFile + std::string(c.file) + "\r\n");
    qputenv("https_proxy", c.environment);
    TForm1 fresh;
    fresh.AppDir = form.AppDir;
    fresh.show();
    qunsetenv("https_proxy");
    EXPECT_EQ(fresh.lbl_Proxy->text(), c.line);
    EXPECT_EQ(fresh.lbl_Proxy->isVisibleTo(&fresh), !c.line.isEmpty());
  }
  const QRect line = form.lbl_Proxy->geometry();
  EXPECT_TRUE(form.gift_normalimg3->geometry().contains(line));
  EXPECT_GT(line.top(), form.lbl_SignIn->geometry().bottom());
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(Settings, ModeChangedWithoutASaveIsLost) {
  form.show();
  form.TrackBar1->setValue(1);
  form.close();
  EXPECT_EQ(ReadAll(ConfigPath()), kFreshFile);
}

}  // namespace
}  // namespace tarn
