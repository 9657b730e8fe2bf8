// The screens that change the configuration in place (the event options, the
// printer settings, the out-of-service screen and the channel table import)
// write an accepted change to the working file at once, so that a stop from
// the system or a power cut cannot lose it; a change left with No, or an
// import whose file dialog was cancelled, is not written.

#include "program/core/ChannelClass.h"
#include "program/core/LanguageGlobals.h"
#include "program/core/PanelClass.h"
#include "program/screens/bus/ChannelTable.h"
#include "program/screens/bus/wBusModules.h"
#include "program/screens/bus/wTechConsignations.h"
#include "program/screens/system/EscapeSequences.h"
#include "program/screens/system/PrinterModelFile.h"
#include "program/screens/system/wParamEcran.h"
#include "program/screens/system/wParamPrinter.h"
#include "tests/screens/PrinterFixture.h"
#include "tests/support/ModalAnswers.h"

#include <QTest>

#include <deque>
#include <functional>

namespace {

using testing_support::ModalAnswers;

class AcceptedChanges : public PrinterFixture {
protected:
    void SetUp() override
    {
        PrinterFixture::SetUp();
        LanguageGlobals::SetLetters();
        plat::Forms::Get(FormNames::wPolling);
        writeModel("Colour", colourModel());
        writeModel("Mono", monoModel());
        wBusModules::setFileDialog([this](QWidget*, const QString&, bool) { return takeFileAnswer(tableFiles); });
    }
    void TearDown() override
    {
        wBusModules::setFileDialog({});
        PrinterFixture::TearDown();
    }

    template <class Screen>
    static Screen* show(const QString& name)
    {
        auto* s = qobject_cast<Screen*>(plat::Forms::Get(name));
        s->Show();
        return s;
    }
    static void click(QWidget* w)
    {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString() << " is not shown";
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // The configuration every case starts from, in memory and in the working
    // file alike, not modified: the printer model "Mono", module 2 in service.
    static void baseline()
    {
        ReplaceConfig(std::make_unique<ConfigClass>());
        gConfig->setPrinterName("Mono");
        const EscapeSequences::Texts codes{"0", "0", "0", "0", "0", "0", "0", "0"};
        const EscapeSequences::Texts built = EscapeSequences::Build(PrinterModelFile("Mono"), codes);
        for (int i = 0; i < EscapeSequences::Count; ++i) {
            gConfig->setPrinterInitCode(i, codes[size_t(i)]);
            gConfig->setPrinterInitString(i, built[size_t(i)]);
        }
        gConfig->Panel(2)->setModel(1);
        gConfig->Panel(2)->setActive(true);
        ASSERT_EQ(gConfig->Save(workingFile()), -1);
        gConfig->setModified(false);
    }

    std::deque<QString> tableFiles;
};

} // namespace

TEST_F(AcceptedChanges, AnAcceptedChangeIsInTheWorkingFileAtOnceAndOneLeftWithNoIsNot)
{
    constexpr int kYes = 6;
    constexpr int kNo = 7;
    const QString table = folder() + "/table.txt";
    struct Case {
        const char* screen;
        // Makes the change and leaves the screen, accepting it or not.
        std::function<void(bool accept)> change;
        // The change is in that configuration.
        std::function<bool(const ConfigClass&)> holds;
    };
    const Case cases[] = {
        {"event options: the horn for row 0, a one-minute logout",
         [&](bool accept) {
             auto* s = show<wParamEcran>(FormNames::wParamEcran);
             click(s->lblKlaxon(0));
             ModalAnswers answers;
             answers.pick("1").message(accept ? kYes : kNo);
             click(s->imgControl(wParamEcran::ControlInactivity));
             click(s->imgNavig(wParamEcran::NavigLeave));
             EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
         },
         [](const ConfigClass& c) { return c.OptionKlaxon(0) != ConfigClass().OptionKlaxon(0) && c.InactivityTime() == 1; }},
        {"printer settings: the next model",
         [&](bool accept) {
             auto* s = show<wParamPrinter>(FormNames::wParamPrinter);
             click(s->imgChangePrinter);
             ASSERT_EQ(s->lstPrinterName->Text(), "Colour");
             ModalAnswers answers;
             answers.message(accept ? kYes : kNo);
             click(s->imgNavig(wParamPrinter::NavigLeave));
             EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
         },
         [](const ConfigClass& c) { return c.PrinterName() == "Colour"; }},
        {"out of service: module 2 taken out",
         [&](bool accept) {
             auto* s = show<wTechConsignations>(FormNames::wTechConsignations);
             click(s->imgControl(5));
             click(s->imgControl(5));
             ASSERT_EQ(s->lblModule->text(), "2");
             click(s->imgControl(6));
             ModalAnswers answers;
             answers.message(accept ? kYes : kNo);
             click(s->imgNavig(5));
             EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
         },
         [](const ConfigClass& c) { return !c.Panel(2)->Active(); }},
        {"channel table import: a text of module 3 (No stands for a cancelled file dialog)",
         [&](bool accept) {
             ConfigClass edited;
             edited.Panel(3)->Channel(5)->setScreenText("Pump north");
             QFile f(table);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(ChannelTable::Write(edited));
             f.close();
             tableFiles = {accept ? table : QString()};
             click(show<wBusModules>(FormNames::wBusModules)->imgImportExport(wBusModules::ChannelTableImport));
             EXPECT_TRUE(tableFiles.empty());
         },
         [](const ConfigClass& c) { return c.Panel(3)->Channel(5)->ScreenText().trimmed() == "Pump north"; }},
    };
    for (const Case& c : cases)
        for (const bool accept : {true, false}) {
            SCOPED_TRACE(std::string(c.screen) + (accept ? ", accepted" : ", left"));
            baseline();
            c.change(accept);
            settle();
            EXPECT_EQ(c.holds(*gConfig), accept);
            // Saved as the working file, the configuration still counts as
            // changed against the user file: the quit offers to save it.
            EXPECT_EQ(gConfig->Modified(), accept);
            ConfigClass back;
            ASSERT_EQ(back.Read(workingFile()), 0);
            EXPECT_EQ(c.holds(back), accept) << "the working file as a new start reads it";
            plat::Forms::UnloadAllExcept({FormNames::wPolling});
            settle();
        }
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}
