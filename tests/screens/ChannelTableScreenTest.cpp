// The channel table's import and export buttons of the bus overview: the
// file dialog they ask, the file written or read, a cancelled dialog, and a
// refused file reported once under the handler's name.

#include "platform/AppIdentity.h"
#include "platform/Cp1252.h"
#include "platform/Screen.h"
#include "program/core/ChannelClass.h"
#include "program/core/PanelClass.h"
#include "program/screens/bus/ChannelTable.h"
#include "tests/screens/BusScreensFixture.h"

#include <QDir>

namespace {

// Drives the bus overview's channel-table buttons through a fixture that records every file dialog
// asked, answers each one from the fileAnswers queue in turn, and collects error reports. Export
// is checked against ChannelTable::Write of the live configuration. Import is checked against both
// the configuration and the working file, read back by a fresh ConfigClass. Temporary tables live
// in the program folder, so a test that must leave no file behind compares the folder's listing
// before and after.
class ChannelTableButtons : public BusScreensFixture {
protected:
    static QString path(const char* name) { return testing_support::programFolder() + "/" + name; }
    // Gives an empty array when the file cannot be opened, so an export that wrote nothing shows
    // up as a content mismatch.
    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes the text in Cp1252, the same encoding the test decodes with, so accented screen texts
    // keep one byte per character.
    static void writeFile(const QString& file, const QString& text)
    {
        QFile f(file);
        // ASSERT_TRUE only returns from this helper; the calling test carries on after a failed
        // open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plat::Cp1252::encode(text));
    }
    static constexpr int Import = wBusModules::ChannelTableImport;
    static constexpr int Export = wBusModules::ChannelTableExport;
};

} // namespace

TEST_F(ChannelTableButtons, ExportWritesTheChosenFileAndImportTakesOneIntoTheConfigurationAndTheWorkingFile)
{
    gConfig->Panel(3)->setModel(2);
    gConfig->Panel(3)->Channel(20)->setScreenText("Flamme brûleur");
    // Cleared so that the check after the export shows exporting leaves the configuration
    // unmodified.
    gConfig->setModified(false);
    wBusModules* o = showOverview();
    ASSERT_TRUE(o->imgImportExport(Import)->isVisible());
    ASSERT_TRUE(o->imgImportExport(Export)->isVisible());

    // One queued answer per dialog: this export's save dialog receives the table's path.
    fileAnswers = {path("table.txt")};
    click(o->imgImportExport(Export));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].filter, Config::GetText(50004, true));
    EXPECT_TRUE(fileDialogs[0].filter.contains('|')) << "the filter keeps its bars";
    // The exported bytes must equal what ChannelTable::Write makes of the same configuration.
    EXPECT_EQ(readFile(path("table.txt")), ChannelTable::Write(*gConfig));
    EXPECT_FALSE(gConfig->Modified());
    EXPECT_EQ(plat::Screen::MousePointer(), plat::Screen::vbDefault);

    // The technician changes channel 20 of module 3 in a spreadsheet.
    QString table = plat::Cp1252::decode(readFile(path("table.txt")));
    // Only the one screen text changes, and the table is written back in Cp1252, so the edited
    // file differs from the export in that text alone.
    table.replace("Flamme brûleur", "Flamme brûleur nord");
    writeFile(path("edited.txt"), table);
    fileAnswers = {path("edited.txt")};
    click(o->imgImportExport(Import));
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_FALSE(fileDialogs[1].save);
    EXPECT_EQ(fileDialogs[1].filter, Config::GetText(50004, true));
    EXPECT_EQ(gConfig->Panel(3)->Channel(20)->ScreenText(), "Flamme brûleur nord");
    EXPECT_TRUE(gConfig->Modified());
    // A fresh ConfigClass reads the working .dat file, so the check covers the disk and not only
    // memory.
    ConfigClass saved;
    ASSERT_EQ(saved.Read(plat::AppIdentity::programFile(".dat")), 0) << "the import is saved at once";
    EXPECT_EQ(saved.Panel(3)->Channel(20)->ScreenText(), "Flamme brûleur nord");
    EXPECT_EQ(plat::Screen::MousePointer(), plat::Screen::vbDefault);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(ChannelTableButtons, ACancelledDialogOrAnotherIndexChangesAndOpensNothing)
{
    wBusModules* o = showOverview();
    const QStringList before = QDir(testing_support::programFolder()).entryList(QDir::Files);
    // Two empty answers stand for two cancelled dialogs, one for import and one for export.
    fileAnswers = {"", ""};
    click(o->imgImportExport(Import));
    click(o->imgImportExport(Export));
    EXPECT_EQ(fileDialogs.size(), 2u);
    // Indexes outside 0 and 1 have no button, so the handler is called directly; neither may open
    // a dialog.
    o->imgImportExport_Click(2);
    o->imgImportExport_Click(-1);
    EXPECT_EQ(fileDialogs.size(), 2u) << "only 0 and 1 ask for a file";
    EXPECT_FALSE(gConfig->Modified());
    // An unchanged listing of the program folder shows that the cancelled export created no file.
    EXPECT_EQ(QDir(testing_support::programFolder()).entryList(QDir::Files), before);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(ChannelTableButtons, ARefusedFileOrAnUnwritableTargetIsReportedOnceWithThePointerBack)
{
    wBusModules* o = showOverview();
    // A header and one row that the import refuses.
    writeFile(path("bad.txt"), "Pnl\tChnl\r\n 5 \t 7 \t 1 \t 0 \t 2 \t 1 \t 0 \t 0 \t 3 \t 4 \t 1 \t 6 \tA\tB\t\r\n");
    writeFile(path("empty.txt"), "");
    // A spreadsheet's usual save on Linux: UTF-8, its accents two bytes each.
    {
        QFile utf8(path("utf8.txt"));
        ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
        utf8.write("Pnl\tChnl\r\n 5 \t 7 \t 1 \t 0 \t 2 \t 1 \t 0 \t 0 \t 3 \t 4 \t 1 \t 6 \tD\xc3\xa9tecteur\tB\t\r\n");
    }
    // Five dialogs are answered in order: the refused table, the empty file, the UTF-8 table, a
    // file that does not exist, and an export into a folder that does not exist.
    fileAnswers = {path("bad.txt"), path("empty.txt"), path("utf8.txt"), path("missing.txt"),
                   path("no-folder/table.txt")};
    click(o->imgImportExport(Import));
    click(o->imgImportExport(Import));
    click(o->imgImportExport(Import));
    click(o->imgImportExport(Import));
    click(o->imgImportExport(Export));
    // One report per click, in click order: the three refused reads share one code, while the
    // missing file and the unwritable target each get their own.
    EXPECT_EQ(reports, QStringList({"wBusModules.imgImportExport_Click 380", "wBusModules.imgImportExport_Click 380",
                                    "wBusModules.imgImportExport_Click 380", "wBusModules.imgImportExport_Click 53",
                                    "wBusModules.imgImportExport_Click 76"}));
    EXPECT_FALSE(gConfig->Modified());
    // The failed export does not create the missing folder.
    EXPECT_FALSE(QFile::exists(path("no-folder")));
    EXPECT_EQ(plat::Screen::MousePointer(), plat::Screen::vbDefault);
}
