// The bus scan screen on its real controls: what it shows at load, a scan of
// every model, the stop, the module commands, the leave question (Yes, No,
// Cancel), a second visit, a port that does not open, a lost port the scan
// opens, polling running during a scan, and unloads from elsewhere; each
// language drawn.

#include "tests/harness/ChildProgram.h"
#include "tests/screens/TechToolsFixture.h"

#include "platform/FlexGrid.h"
#include "program/core/Global.h"
#include "program/screens/bus/wTechFindPanels.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>

namespace {

// Drives the bus scan screen through its buttons and checks its grid, the declared configuration
// and the port. The grid has a title row 0, then one row per address, where row r is address r up
// to 64. Column 2 shows the declared model, column 3 the activity, and column 4 with RowData what
// the scan detected; -1 in RowData means the address was never asked. Commands change only the
// screen's copies, read back through scan().Copy; gConfig and the working file change only on the
// Yes answer to the leave question. scanAll clicks start and spins the event loop until the scan
// stops, running an optional callback as it waits.
class TechFindPanels : public TechToolsFixture {
protected:
    wTechFindPanels* openScan() { return open<wTechFindPanels>(FormNames::wTechFindPanels); }
    static wTechFindPanels* screen()
    {
        return qobject_cast<wTechFindPanels*>(plat::Forms::Find(FormNames::wTechFindPanels));
    }
    // Reads grid text by row and column, with row 0 the title row.
    static QString cell(wTechFindPanels* s, int row, int col) { return s->grdPanels->TextMatrix(row, col); }

    // Starts a scan with the button and lets it run to its end.
    void scanAll(wTechFindPanels* s, const std::function<void()>& between = {})
    {
        click(s->imgFind(wTechFindPanels::FindStart));
        // runUntil gives up after 20000 and returns false, which fails the test with this message;
        // between runs while waiting and lets a test watch or act during the scan.
        ASSERT_TRUE(runUntil([s] { return !s->scan().Running(); }, 20000, between)) << "the scan never ended";
    }
};

TEST_F(TechFindPanels, LoadShowsTheDeclaredModulesAndTheBusSettings)
{
    configure(1, 1);
    configure(2, 2).setActive(false);
    // The bus string is split over labels 5 to 9: port number, baud rate, parity as a translated
    // text, data bits and stop bits.
    gConfig->setBusSettings(QStringLiteral("COM1:9600,E,7,2"));
    wTechFindPanels* s = openScan();

    const char* titles[] = {"N°", "Nom du panneau", "Déclaré", "Activé", "Détecté"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(cell(s, 0, c), QString::fromUtf8(titles[c])) << "the titles are the design's own, untranslated";
    EXPECT_EQ(cell(s, 1, 0), "1");
    EXPECT_EQ(cell(s, 1, 1), "Hall 1");
    // Column 2 holds the declared model's name; an address never configured shows the name for
    // model 0.
    EXPECT_EQ(cell(s, 1, 2), Global::ModuleName(1));
    // Activity texts: 10002 for the active module 1, 10001 for the inactive module 2.
    EXPECT_EQ(cell(s, 1, 3), Config::GetText(10002));
    EXPECT_EQ(cell(s, 2, 3), Config::GetText(10001));
    EXPECT_EQ(cell(s, 64, 0), "64");
    EXPECT_EQ(cell(s, 64, 2), Global::ModuleName(0));
    // RowData stays -1 and column 4 empty on every row until a scan asks the address.
    for (int r : {1, 33, 64}) {
        EXPECT_EQ(s->grdPanels->RowData(r), -1);
        EXPECT_EQ(cell(s, r, 4), "") << "nothing detected before the first scan";
    }
    EXPECT_EQ(s->lblBusConfig(5)->text(), "1");
    EXPECT_EQ(s->lblBusConfig(6)->text(), "9600");
    EXPECT_EQ(s->lblBusConfig(7)->text(), Config::GetText(100022));
    EXPECT_EQ(s->lblBusConfig(8)->text(), "7");
    EXPECT_EQ(s->lblBusConfig(9)->text(), "2");
    // The frame title carries the selected row's number, row 1 at load.
    EXPECT_EQ(s->frmFrames(1)->title(), Config::GetText(820100) + " 1");
    EXPECT_EQ(s->frmWarning->geometry(), s->frmFrames(0)->geometry());
    EXPECT_FALSE(s->frmWarning->isVisible());
    EXPECT_TRUE(s->imgFind(1)->isVisible());
    EXPECT_FALSE(s->imgFind(0)->isVisible());

    // Down moves one row, page down jumps past row 10, and page up followed by up comes back to
    // row 1, never to the title row.
    click(s->imgControl(wTechFindPanels::ControlDown));
    EXPECT_EQ(s->grdPanels->Row(), 2);
    EXPECT_EQ(s->frmFrames(1)->title(), Config::GetText(820100) + " 2");
    click(s->imgControl(wTechFindPanels::ControlPageDown));
    EXPECT_GT(s->grdPanels->Row(), 10);
    click(s->imgControl(wTechFindPanels::ControlPageUp));
    click(s->imgControl(wTechFindPanels::ControlUp));
    EXPECT_EQ(s->grdPanels->Row(), 1) << "the hidden title row is never chosen";
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechFindPanels, ScanShowsEachModelFoundAndAModel4AsModel3)
{
    // Addresses 1 to 5 carry models 1 to 5 and address 40 carries model 2; a model 4 is expected
    // to show as model 3 in both RowData and the text.
    for (int m = 1; m <= 5; ++m)
        sim.addModule(m, m);
    sim.addModule(40, 2);
    wTechFindPanels* s = openScan();
    bool stopShown = false;
    bool testing = false;
    // The callback samples the screen during the scan: whether stop was ever visible, and whether
    // row 20 ever showed "Test..." while being asked.
    scanAll(s, [&] {
        stopShown = stopShown || s->imgFind(0)->isVisible();
        testing = testing || cell(s, 20, 4) == "Test...";
    });
    EXPECT_TRUE(stopShown) << "the stop button shows while the scan runs";
    EXPECT_TRUE(testing) << "the address being asked shows Test...";
    const int found[] = {1, 2, 3, 3, 5};
    for (int m = 1; m <= 5; ++m) {
        EXPECT_EQ(s->grdPanels->RowData(m), found[m - 1]) << m;
        EXPECT_EQ(cell(s, m, 4), Global::ModuleName(found[m - 1])) << m;
    }
    EXPECT_EQ(s->grdPanels->RowData(40), 2);
    // An address that gave no answer ends with RowData 0 and the model-0 name, unlike -1 for an
    // address never asked.
    EXPECT_EQ(s->grdPanels->RowData(6), 0);
    EXPECT_EQ(cell(s, 64, 4), Global::ModuleName(0));
    EXPECT_TRUE(s->imgFind(1)->isVisible());
    EXPECT_FALSE(s->imgFind(0)->isVisible());
    EXPECT_FALSE(s->frmWarning->isVisible()) << "no warning: polling is stopped";
    // After a full scan the selection rests on the last row, 64.
    EXPECT_EQ(s->grdPanels->Row(), 64);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
    testing_support::renderToPng(s, "wTechFindPanels-scanned");
}

TEST_F(TechFindPanels, StopAtAddressTenLeavesTheRestUnscanned)
{
    sim.addModule(10, 1);
    wTechFindPanels* s = openScan();
    bool stopped = false;
    scanAll(s, [&] {
        // Stop is pressed once, the moment address 10 shows "Test...".
        if (!stopped && cell(s, 10, 4) == "Test...") {
            click(s->imgFind(0));
            stopped = true;
        }
    });
    ASSERT_TRUE(stopped);
    EXPECT_EQ(s->grdPanels->RowData(10), 1) << "the address being asked when the stop came is asked";
    for (int r = 11; r <= 64; ++r) {
        EXPECT_EQ(s->grdPanels->RowData(r), -1) << r;
        EXPECT_EQ(cell(s, r, 4), "?????") << r;
    }
    EXPECT_TRUE(s->imgFind(1)->isVisible());
    EXPECT_FALSE(s->imgFind(0)->isVisible());
    // The stop request is cleared by the time the scan has ended.
    EXPECT_FALSE(s->scan().StopRequested());
}

TEST_F(TechFindPanels, CommandButtonsActOnTheSelectedRow)
{
    // A third argument of false leaves module 3 off the simulated bus; module 4 is active without
    // a model but answers on the bus as model 5.
    configure(3, 1, false);
    gConfig->Panel(4)->setActive(true);   // no model
    sim.addModule(4, 5);
    wTechFindPanels* s = openScan();
    // Sets the grid row, then processes events so the screen handles the row change before the
    // next click.
    auto select = [&](int row) {
        s->grdPanels->setRow(row);
        QCoreApplication::processEvents();
    };

    select(3);
    // Deactivate and activate work through either the label or the image of a command.
    click(s->lblCommand(wTechFindPanels::CommandDeactivate));
    EXPECT_EQ(cell(s, 3, 3), Config::GetText(10001));
    click(s->imgCommand(wTechFindPanels::CommandActivate));
    EXPECT_EQ(cell(s, 3, 3), Config::GetText(10002));
    EXPECT_EQ(beeps, 0);

    select(4);
    // On row 4, activate beeps for the missing model, take over beeps while nothing is detected,
    // and a second deactivate beeps; each refusal adds one to beeps.
    click(s->imgCommand(wTechFindPanels::CommandActivate));
    EXPECT_EQ(beeps, 1) << "a module without model cannot be activated";
    click(s->imgCommand(wTechFindPanels::CommandTakeOver));
    EXPECT_EQ(beeps, 2) << "nothing to take over before a scan";
    click(s->imgCommand(wTechFindPanels::CommandDeactivate));
    EXPECT_EQ(cell(s, 4, 3), Config::GetText(10001)) << "it can be deactivated";
    click(s->imgCommand(wTechFindPanels::CommandDeactivate));
    EXPECT_EQ(beeps, 3) << "but not twice";

    // After the scan, take over copies the detected model 5 into row 4's copy and sets silent row
    // 3 to model 0; gConfig still holds module 4's old model until the leave question.
    scanAll(s);
    select(4);
    click(s->lblCommand(wTechFindPanels::CommandTakeOver));
    EXPECT_EQ(cell(s, 4, 2), Global::ModuleName(5));
    EXPECT_EQ(s->scan().Copy(4).Model(), 5);
    select(3);
    click(s->imgCommand(wTechFindPanels::CommandTakeOver));
    EXPECT_EQ(cell(s, 3, 2), Global::ModuleName(0)) << "a silent address takes the model away";
    EXPECT_EQ(gConfig->Panel(4)->Model(), 0) << "the configuration waits for the leave question";
    EXPECT_EQ(beeps, 3);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechFindPanels, YesWritesTheCopiesSavesAndKeepsTheEnginesPresence)
{
    // Module 2 is present with channel 1 in state 4; the scan finds model 2 at the unconfigured
    // address 9.
    PanelClass& p = configure(2, 1);
    p.setPresent(true);
    p.Channel(1)->setState(4);
    sim.addModule(9, 2);
    wTechFindPanels* s = openScan();
    scanAll(s);
    s->grdPanels->setRow(9);
    click(s->imgCommand(wTechFindPanels::CommandTakeOver));
    click(s->imgCommand(wTechFindPanels::CommandActivate));
    s->grdPanels->setRow(2);
    click(s->imgCommand(wTechFindPanels::CommandDeactivate));
    p.setPresent(false);   // the engine found it missing meanwhile

    // Yes writes model and activity from the copies, but presence and channel state stay as the
    // engine last set them: module 2 stays not present, with state 4.
    answer(6);
    click(s->imgNavig(wTechFindPanels::NavigLeave));
    settle();
    EXPECT_EQ(screen(), nullptr);
    ASSERT_EQ(answers->messages.size(), 1);
    EXPECT_EQ(answers->messages[0], Config::GetText(50003));
    EXPECT_EQ(gConfig->Panel(9)->Model(), 2);
    EXPECT_TRUE(gConfig->Panel(9)->Active());
    EXPECT_FALSE(p.Active());
    EXPECT_FALSE(p.Present()) << "the scan never undoes what the engine learnt";
    EXPECT_EQ(p.Channel(1)->State(), 4);

    // The separate cfgdump program reads the working file, and its output must name module 9 with
    // model 2, so the Yes path also saved the file.
    testing_support::ChildProgram dump;
    dump.start(testing_support::binFolder() + "/cfgdump", {workingFile()});
    ASSERT_TRUE(dump.waitForFinished(30000));
    const QString out = QString::fromUtf8(dump.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression("Module\\s+9\\b.*model 2", QRegularExpression::DotMatchesEverythingOption)))
        << out.left(3000).toStdString();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechFindPanels, NoDropsTheChangesAndLeavingUnchangedAsksNothing)
{
    // After answering No, gConfig is left as it was and no working file exists.
    configure(5, 3);
    wTechFindPanels* s = openScan();
    s->grdPanels->setRow(5);
    click(s->imgCommand(wTechFindPanels::CommandDeactivate));
    answer(7);
    click(s->imgNavig(wTechFindPanels::NavigLeave));
    settle();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(gConfig->Panel(5)->Active());
    EXPECT_FALSE(QFile::exists(workingFile()));

    // The second visit changes nothing, so leaving asks no question and the message count stays at
    // 1.
    s = openScan();
    EXPECT_EQ(cell(s, 5, 3), Config::GetText(10002)) << "a new visit starts from the configuration";
    click(s->imgNavig(wTechFindPanels::NavigLeave));
    settle();
    EXPECT_EQ(screen(), nullptr) << "nothing changed: no question";
    EXPECT_EQ(answers->messages.size(), 1);
}

TEST_F(TechFindPanels, CancelReturnsToAUsableScreenAndASecondVisitScansWhole)
{
    configure(5, 3);
    wTechFindPanels* s = openScan();
    s->grdPanels->setRow(5);
    click(s->imgCommand(wTechFindPanels::CommandDeactivate));
    // The scan is still running when leave is pressed; answering Cancel stops it, clears the leave
    // request and brings back the start button.
    click(s->imgFind(wTechFindPanels::FindStart));
    answer(2);
    click(s->imgNavig(wTechFindPanels::NavigLeave));
    ASSERT_EQ(screen(), s) << "Cancel stays";
    EXPECT_FALSE(s->scan().Running()) << "leaving stopped the scan";
    EXPECT_FALSE(s->scan().LeaveRequested());
    EXPECT_TRUE(s->imgFind(1)->isVisible()) << "the start button is back";
    // After Cancel, a new scan runs through address 64.
    scanAll(s);
    EXPECT_NE(s->grdPanels->RowData(64), -1) << "after Cancel a scan runs to the end";

    // Leaving with No and opening again: the second visit's scan runs to its end with the screen
    // still open, finding model 3 at address 5 and nothing at 64.
    answer(7);
    click(s->imgNavig(wTechFindPanels::NavigLeave));
    settle();
    s = openScan();
    scanAll(s);
    EXPECT_EQ(screen(), s) << "a second visit's scan does not close the screen";
    EXPECT_EQ(s->grdPanels->RowData(5), 3);
    EXPECT_EQ(s->grdPanels->RowData(64), 0);
}

TEST_F(TechFindPanels, APortThatDoesNotOpenIsToldOnceAndTheScanStopsAtItsFirstAddress)
{
    // openFails makes the port fail to open; the engine is created first and any reports from that
    // are dropped, so only the screen's own report is counted.
    openFails = true;
    engine();
    reports.clear();
    wTechFindPanels* s = openScan();
    EXPECT_EQ(reports.filter("wTechFindPanels.Form_Load").size(), 1) << reports.join("; ").toStdString();
    EXPECT_EQ(s->lblLabels(0)->text(), Config::GetText(820000)) << "the screen loads whole";
    EXPECT_EQ(cell(s, 64, 0), "64");
    reports.clear();
    // The scan records no answer at address 1 and stops there, leaving address 2 at -1; at most
    // one further report is allowed.
    scanAll(s);
    EXPECT_LE(reports.size(), 1) << reports.join("; ").toStdString();
    EXPECT_EQ(s->grdPanels->RowData(1), 0);
    EXPECT_EQ(s->grdPanels->RowData(2), -1) << "the scan stopped at its first address";
    EXPECT_TRUE(s->imgFind(1)->isVisible());
}

TEST_F(TechFindPanels, PollingGoesOnDuringAScanAndTheScanChangesNoPresence)
{
    // Modules 1 to 3 are configured and on the bus; twenty ticks make them present before the
    // scan.
    for (int m : {1, 2, 3})
        configure(m, 1);
    configure(6, 1, false);   // configured, not on the bus
    sim.addModule(8, 5);      // on the bus, not configured
    wPolling* w = engine();
    w->setRun(true);
    for (int i = 0; i < 20; ++i)
        tick();
    ASSERT_TRUE(gConfig->Panel(1)->Present());
    ASSERT_FALSE(gConfig->Panel(6)->Present());
    const size_t before = port->sentFrames().size();
    doubles.journal.clear();

    wTechFindPanels* s = openScan();
    bool warned = false;
    // Each wait also ticks the engine, so polling goes on alongside the scan.
    scanAll(s, [&] {
        warned = warned || s->frmWarning->isVisible();
        tick();
    });
    EXPECT_TRUE(warned) << "the warning shows while polling runs";
    EXPECT_FALSE(s->frmWarning->isVisible());
    EXPECT_EQ(s->grdPanels->RowData(8), 5);
    EXPECT_EQ(s->grdPanels->RowData(6), 0);

    // For each frame sent since the scan began, byte 0 gives the address. Frames with 3 in byte 1
    // are counted per address, except registers 132 and 133; the register is bytes 2 and 3 read
    // high byte first, so bytes 0x00 and 0x84 give 132.
    std::map<int, int> polls;
    const auto& frames = port->sentFrames();
    for (size_t i = before; i < frames.size(); ++i) {
        const QByteArray& f = frames[i];
        const int reg = (quint8(f[2]) << 8) | quint8(f[3]);
        if (f[1] == char(3) && reg != 132 && reg != 133)
            ++polls[quint8(f[0])];
    }
    // Each configured module needs more than five counted frames, and the scan-only address 8
    // none.
    for (int m : {1, 2, 3})
        EXPECT_GT(polls[m], 5) << "module " << m << " is still polled";
    EXPECT_EQ(polls.count(8), 0u) << "a module not configured is not polled";
    // Presence stays as the engine set it: the scan's find at address 8 does not make module 8
    // present.
    for (int m : {1, 2, 3})
        EXPECT_TRUE(gConfig->Panel(qint16(m))->Present()) << m;
    EXPECT_FALSE(gConfig->Panel(6)->Present());
    EXPECT_FALSE(gConfig->Panel(8)->Present()) << "the scan finds it; the engine's presence stays";
    EXPECT_TRUE(doubles.journal.entries().isEmpty()) << doubles.journal.entries().join("; ").toStdString();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechFindPanels, AScanOpeningALostPortBeforeTheWatchdogLooksLeavesPollingToStartAgain)
{
    configure(1, 1);
    wPolling* w = engine();
    w->setRun(true);
    for (int i = 0; i < 5; ++i)
        tick();
    // The vanish fault makes the engine lose the port on the next tick and stop polling.
    ASSERT_TRUE(port->setFault("vanish"));
    tick();
    ASSERT_FALSE(w->Run()) << "polling stops on the lost port";
    // The device back; the lost port is closed, as the serial port closes it.
    port->setPortOpen(false);
    // REINIT trace lines are counted first, so exactly one more line shows that the watchdog
    // restarted polling.
    const int reinits = int(testing_support::fileLines(traceFile()).filter("COMM   REINIT").size());

    // The scan opens the port before the watchdog's next look.
    wTechFindPanels* s = openScan();
    ASSERT_TRUE(port->PortOpen());
    // The clock moves on 10000, then the watchdog timer handler is called directly; finding the
    // port already open, it restarts polling.
    clock.advance(10000);
    w->tmrReactiv_Timer();
    EXPECT_TRUE(w->Run());
    EXPECT_EQ(testing_support::fileLines(traceFile()).filter("COMM   REINIT").size(), reinits + 1);
    const size_t before = port->sentFrames().size();
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_GT(port->sentFrames().size(), before) << "polled again";
    plat::Forms::Unload(s);
    settle();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechFindPanels, AnUnloadFromElsewhereEndsTheScanAndAsksNothing)
{
    configure(5, 3);
    wTechFindPanels* s = openScan();
    s->grdPanels->setRow(5);
    click(s->imgCommand(wTechFindPanels::CommandDeactivate));
    click(s->imgFind(wTechFindPanels::FindStart));
    // Waits until address 3 has been asked, so the scan is mid-run when every screen but wPolling
    // unloads.
    ASSERT_TRUE(runUntil([s] { return s->grdPanels->RowData(3) != -1; }));
    // The alarm screen coming up, or the logout, unloads every screen.
    plat::Forms::UnloadAllExcept({FormNames::wPolling});
    settle();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(gConfig->Panel(5)->Active()) << "the copies went as with No";
    // No frame may be sent across twenty more settles, which shows the scan ended with the screen.
    const size_t sent = port->sentFrames().size();
    for (int i = 0; i < 20; ++i)
        settle();
    EXPECT_EQ(port->sentFrames().size(), sent) << "the scan ended with the screen";
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechFindPanels, AnUnloadWhileTheQuestionIsUpRunsNothingOfTheScreenAfterIt)
{
    configure(5, 3);
    wTechFindPanels* s = openScan();
    s->grdPanels->setRow(5);
    click(s->imgCommand(wTechFindPanels::CommandDeactivate));
    // The handler runs when the message dialog comes up and unloads every screen but wPolling
    // while the question is open; after that, the leave path may neither apply the copies nor
    // write the working file.
    answers->on(FormNames::dlgMessage, [](plat::Form*) { plat::Forms::UnloadAllExcept({FormNames::wPolling}); });
    click(s->imgNavig(wTechFindPanels::NavigLeave));
    settle();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(gConfig->Panel(5)->Active());
    EXPECT_FALSE(QFile::exists(workingFile()));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechFindPanels, DrawnInEveryLanguage)
{
    configure(1, 1);
    configure(2, 2);
    configure(3, 3).setActive(false);
    // Models 1 to 3 sit at addresses 4 to 6, so the drawn grid shows detected models at addresses
    // that are not configured.
    for (int m = 1; m <= 3; ++m)
        sim.addModule(m + 3, m);
    for (int language = 0; language < 3; ++language) {
        gLanguage = language;
        wTechFindPanels* s = openScan();
        scanAll(s);
        // The warning frame is forced visible so that it is drawn and its labels checked too.
        s->frmWarning->show();
        // Every label with a tag must have text in this language; the object name identifies any
        // label left empty.
        for (QLabel* l : s->findChildren<QLabel*>()) {
            if (!plat::tagOf(l).isEmpty()) {
                EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
            }
        }
        testing_support::renderToPng(s, QString("wTechFindPanels-%1").arg(language));
        // Unloaded and settled before the next language opens a fresh screen.
        plat::Forms::Unload(s);
        settle();
    }
}

} // namespace
