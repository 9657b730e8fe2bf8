#pragma once
// The executable and its database copied into a folder of their own, which
// becomes their program folder when they run from there, and a
// pseudo-terminal for the bus line; the test says what port 1 is, and may
// write a working file.

#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/PanelClass.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/harness/TestSupport.h"
#include "tests/support/ProgramGlobals.h"

#include "platform/AppIdentity.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace e2e {

class ExecutableFolder : public testing_support::ProgramGlobals {
protected:
    void SetUp() override
    {
        // A build without the program is no pass.
        ASSERT_TRUE(QFile::exists(testing_support::binFolder() + QStringLiteral("/PLX2"))) << "PLX2 is not built";
        m_folder = testing_support::programFolder() + QStringLiteral("/panel");
        ASSERT_TRUE(makeProgramFolder(m_folder));
        ASSERT_FALSE(m_line.device().isEmpty());
    }

    // Port 1 of the program (INI "Ports") is that device.
    void portOne(const QString& device)
    {
        ASSERT_TRUE(appendIniSection(m_folder + QStringLiteral("/PLX2.ini"), QStringLiteral("Ports"),
                                     {QStringLiteral("COM1=") + device}));
    }

    // A working file of modules 1..modules, of model 1, with the automatic start.
    void workingFile(int modules)
    {
        ASSERT_TRUE(QFile::copy(testing_support::binFolder() + QStringLiteral("/PLX2.cfg"),
                                plat::AppIdentity::programFile(QStringLiteral(".cfg"))));
        ASSERT_TRUE(Config::OpenConfigBase());
        ConfigClass config;
        for (int m = 1; m <= modules; ++m) {
            config.Panel(qint16(m))->setModel(1);
            config.Panel(qint16(m))->setActive(true);
        }
        config.setAutoStart(true);
        ASSERT_EQ(config.Save(m_folder + QStringLiteral("/PLX2.dat")), -1);
    }

    QString m_folder;
    Pty m_line;
};

} // namespace e2e
