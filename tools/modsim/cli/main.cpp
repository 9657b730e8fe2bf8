// modsim: the module simulator on a pseudo-terminal, for the demo and the
// end-to-end tests. See tools/modsim/README.md.

#include "tools/modsim/ModuleList.h"
#include "tools/modsim/PtyServer.h"
#include "tools/modsim/RandomEvents.h"
#include "tools/modsim/SimScript.h"
#include "tools/modsim/Simulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Set by the signal handler and watched by the server loop; it is atomic so the handler's store is
// seen there.
std::atomic<bool> g_stop{false};

void onSignal(int)
{
    g_stop.store(true);
}

void say(const QString& text)
{
    // Every message goes to standard error with the program's prefix and is flushed at once.
    std::fprintf(stderr, "modsim: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

const char* const kUsage =
    "usage: modsim (--link PATH | --device DEVICE) [options]\n"
    "  --link PATH            create a pseudo-terminal pair; PATH becomes a link to the panel's end\n"
    "  --device DEVICE        serve an existing device (for example /dev/pts/N)\n"
    "  --modules LIST         address:model pairs, each address once, default \"1:1,2:2,3:3,4:4,5:5\"\n"
    "  --baud N               emulate the line time at N baud\n"
    "  --stop-bits 1|2        with --baud: 10 or 11 bits a character (default 1)\n"
    "  --script FILE          timed actions (see README.md)\n"
    "  --random-events SECS   an event on a random model 1 or 3 module about every SECS seconds\n"
    "  -v                     log every request and reply to stderr\n";

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

bool parseModules(const QString& text, modsim::Simulator& sim, QString* error)
{
    // On failure the parser's reason gets a "bad --modules" prefix. On success the modules are
    // added in list order.
    const auto modules = modsim::parseModuleList(text, error);
    if (!modules) {
        *error = QStringLiteral("bad --modules: %1").arg(*error);
        return false;
    }
    for (const modsim::ModuleSpec& m : *modules)
        sim.addModule(m.address, m.model);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // The first argument is the program itself.
    args.removeFirst();

    QString link;
    QString device;
    QString modules = QStringLiteral("1:1,2:2,3:3,4:4,5:5");
    QString scriptFile;
    int baud = 0;
    int stopBits = 1;
    double randomSeconds = 0;
    bool verbose = false;

    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as this option's value and advances i, so the loop does not read
        // it again as an option.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        std::optional<QString> v;
        bool ok = true;
        // Options without a value are handled before value() is called, so "-v" never takes the
        // next argument.
        if (a == QLatin1String("-v") || a == QLatin1String("--verbose")) {
            verbose = true;
            continue;
        }
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Every other option needs a value, and a missing one exits with 2 before the option name
        // is even checked.
        v = value();
        if (!v) {
            std::fprintf(stderr, "modsim: %s needs a value\n%s", a.toLocal8Bit().constData(), kUsage);
            return 2;
        }
        if (a == QLatin1String("--link"))
            link = *v;
        else if (a == QLatin1String("--device"))
            device = *v;
        else if (a == QLatin1String("--modules"))
            modules = *v;
        else if (a == QLatin1String("--script"))
            scriptFile = *v;
        else if (a == QLatin1String("--baud"))
            baud = v->toInt(&ok);
        else if (a == QLatin1String("--stop-bits"))
            stopBits = v->toInt(&ok);
        else if (a == QLatin1String("--random-events"))
            randomSeconds = v->toDouble(&ok);
        else {
            std::fprintf(stderr, "modsim: unknown option %s\n%s", a.toLocal8Bit().constData(), kUsage);
            return 2;
        }
        // Checked after each option, covering every value so far: "--stop-bits 3" or "--baud x"
        // exits with 2.
        if (!ok || baud < 0 || (stopBits != 1 && stopBits != 2) || randomSeconds < 0) {
            std::fprintf(stderr, "modsim: bad value for %s\n", a.toLocal8Bit().constData());
            return 2;
        }
    }
    // Exactly one of --link and --device must be given; neither or both is refused.
    if (link.isEmpty() == device.isEmpty()) {
        std::fprintf(stderr, "modsim: give one of --link and --device\n%s", kUsage);
        return 2;
    }

    modsim::Simulator sim;
    QString error;
    if (!parseModules(modules, sim, &error)) {
        say(error);
        return 2;
    }
    // Two stop bits make 11 bits a character, otherwise 10.
    sim.setLineSpeed(baud, stopBits == 2 ? 11 : 10);

    modsim::SimScript script;
    // Without --script the SimScript stays empty, and its runDue calls do nothing.
    if (!scriptFile.isEmpty()) {
        QFile f(scriptFile);
        if (!f.open(QIODevice::ReadOnly)) {
            say(QStringLiteral("cannot read %1").arg(scriptFile));
            return 2;
        }
        if (!script.parse(QString::fromUtf8(f.readAll()), &error)) {
            say(QStringLiteral("%1: %2").arg(scriptFile, error));
            return 2;
        }
    }
    std::unique_ptr<modsim::RandomEvents> random;
    if (randomSeconds > 0)
        random = std::make_unique<modsim::RandomEvents>(sim, randomSeconds);

    if (verbose) {
        // Times in the log count from this moment. The exchange time in microseconds is printed as
        // seconds to three decimals.
        const qint64 originUs = plat::systemClock().nowMs() * 1000;
        sim.setObserver([originUs](const modsim::Exchange& x) {
            QString line = QStringLiteral("%1 > %2").arg((x.atUs - originUs) / 1e6, 0, 'f', 3).arg(hex(x.request));
            if (!x.reply.isEmpty())
                line += QStringLiteral("  < %1").arg(hex(x.reply));
            if (!x.note.isEmpty())
                line += QStringLiteral("  (%1)").arg(x.note);
            say(line);
        });
    }

    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no restart: poll returns at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A write to a closed peer then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // The lines at second 0 have run before the line is served: the first
    // request already finds the state they set.
    QStringList startWarnings;
    // The actions due at time 0 run here, before the line is opened.
    script.runDue(sim, 0, &startWarnings);
    for (const QString& w : startWarnings)
        say(QStringLiteral("%1: %2").arg(scriptFile, w));

    modsim::PtyServer server(sim);
    // An empty link means the device was the one given.
    const bool opened = link.isEmpty() ? server.openDevice(device, &error) : server.openLink(link, &error);
    if (!opened) {
        say(error);
        return 1;
    }
    say(QStringLiteral("serving %1%2, modules %3%4")
            .arg(server.panelDevice(), link.isEmpty() ? QString() : QStringLiteral(" as ") + link, modules,
                 baud > 0 ? QStringLiteral(", %1 baud").arg(baud) : QString()));

    qint64 startMs = -1;
    const bool ran = server.run(g_stop, [&](qint64 nowMs) {
        // Script times count from the server's first callback, not from program start.
        if (startMs < 0)
            startMs = nowMs;
        QStringList warnings;
        script.runDue(sim, nowMs - startMs, &warnings);
        for (const QString& w : warnings)
            say(QStringLiteral("%1: %2").arg(scriptFile, w));
        // The random events tick on every callback, but what they did is reported only with -v.
        if (random) {
            if (auto what = random->tick(nowMs); what && verbose)
                say(*what);
        }
    }, &error);
    // The server is closed whatever run returned. A serving failure exits with 1, while argument
    // and setup errors exit with 2.
    server.close();
    if (!ran) {
        say(error);
        return 1;
    }
    say(QStringLiteral("stopped"));
    return 0;
}
