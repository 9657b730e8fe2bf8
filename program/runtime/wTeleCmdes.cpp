/*
 * Lists the panels that have remote commands, a page at a time, as Telecommande buttons with
 * previous, next and close arrows. Form_Load takes the panel list from RemotePages::Modules and
 * sets mFirst to the first entry. HabillePanneaux then rebuilds the page's buttons from mFirst,
 * and Form_Activate calls it again whenever the screen comes back. imgNavig_Click moves mFirst a
 * page and updates the arrows. Telecmde_Click opens a fresh wTeleCmde for the clicked panel
 * modally, with its timers running only while it is shown.
 */
#include "program/runtime/wTeleCmdes.h"

#include "program/runtime/LampRows.h"
#include "program/runtime/RemotePages.h"
#include "program/runtime/RuntimeLook.h"
#include "program/runtime/wTeleCmde.h"

#include "program/core/ConfigClass.h"
#include "program/core/Global.h"
#include "program/core/Globals.h"
#include "program/core/PanelClass.h"

#include "platform/Captions.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/RtError.h"
#include "platform/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

// In pixels, unlike the twip values passed through px below.
constexpr int kWidth = RuntimeLook::ScreenWidth;
constexpr int kHeight = RuntimeLook::ScreenHeight;

using LampRows::px;

// The background picture of what the screen paints, stretched with the screen.
QPixmap background(const plat::ScreenParts::Parts& parts)
{
    QPixmap pm(kWidth, kHeight);
    QPainter p(&pm);
    plat::ScreenParts::paint(p, parts, pm.size());
    return pm;
}

} // namespace

wTeleCmdes::wTeleCmdes() : plat::Form(FormNames::wTeleCmdes)
{
    buildControls();
}

void wTeleCmdes::buildControls()
{
    setFixedSize(kWidth, kHeight);
    plat::ScreenParts::state(this, RuntimeLook::screenParts());

    imgBackPicture = new QLabel(this);
    imgBackPicture->setObjectName(QStringLiteral("imgBackPicture"));
    imgBackPicture->setPixmap(background(plat::ScreenParts::stated(this)));
    imgBackPicture->setScaledContents(true);
    imgBackPicture->setGeometry(rect());
    // Sent to the bottom of the stacking order so every other control draws over the picture.
    imgBackPicture->lower();

    // The title twice, one pixel apart: white over black, within the band.
    const QColor colours[] = {Qt::black, Qt::white};
    // The second copy is 15 units right and down; its top also sets the labels' height, which runs
    // to the bottom of the band.
    const QPoint places[] = {{px(390), px(285)}, {px(405), px(300)}};
    const QSize size(px(4635), RuntimeLook::Band - places[1].y());
    for (int i = 0; i < 2; ++i) {
        auto* l = lblLabels.add(i, new QLabel(this));
        l->setFont(plat::Theme::font(20, true));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colours[i]);
        l->setPalette(pal);
        l->setGeometry(QRect(places[i], size));
        plat::setTag(l, 210010);
    }
    plat::markShadow(lblLabels(0), lblLabels(1));

    // Template index 0 stays hidden; the page's buttons go at indexes 1 to PerPage.
    auto* element0 = Telecmde.add(0, new Telecommande(this));
    element0->move(px(RemotePages::FirstButtonTwips.x()), px(RemotePages::FirstButtonTwips.y()));
    element0->hide();

    struct Navig {
        int index;
        const char* icon;
        int left;
    };
    // Each greyed arrow shares its left edge with its live arrow and is created first, so the live
    // one stacks above it and hides it.
    const Navig navig[] = {{NavigPreviousGreyed, "previous", 8655}, {NavigNextGreyed, "next", 10335},
                           {NavigPrevious, "previous", 8655},       {NavigNext, "next", 10335},
                           {NavigClose, "cancel", 150}};
    for (const Navig& n : navig) {
        auto* b = imgNavig.add(n.index, RuntimeLook::button(this, nullptr, n.icon,
                                                            QRect(px(n.left), px(8130), px(1500), px(750))));
        const int index = n.index;
        connect(b, &QAbstractButton::clicked, this, [this, index] { imgNavig_Click(index); });
    }
    // The greyed arrows only show where their button is hidden.
    imgNavig(NavigPreviousGreyed)->setEnabled(false);
    imgNavig(NavigNextGreyed)->setEnabled(false);
    // The page starts at the first entry, so there is nothing before it.
    imgNavig(NavigPrevious)->hide();
}

void wTeleCmdes::Form_Load()
{
    plat::guard(QStringLiteral("wTeleCmdes.Form_Load"), [&] {
        mPanels = RemotePages::Modules(*gConfig);
        // With everything on one page, neither live arrow is shown and only the greyed ones
        // remain.
        if (count() <= RemotePages::PerPage) {
            imgNavig(NavigPrevious)->hide();
            imgNavig(NavigNext)->hide();
        }
        // mFirst is the 1-based index of the first panel on the page.
        mFirst = 1;
        HabillePanneaux();
        Nationality();
        Global::MiseAEchelle(this);
    });
}

void wTeleCmdes::Form_Activate()
{
    // Rebuilding on every activation refreshes each button's state through Update.
    HabillePanneaux();
}

void wTeleCmdes::Nationality()
{
    plat::guard(QStringLiteral("wTeleCmdes.Nationality"), [&] { plat::applyCaptions(this); });
}

void wTeleCmdes::HabillePanneaux()
{
    plat::guard(QStringLiteral("wTeleCmdes.HabillePanneaux"), [&] {
        // Unloads from the top down to 1, keeping the template at 0.
        for (int k = Telecmde.ubound(); k >= 1; --k) {
            Telecmde(k)->hide();
            Telecmde.unload(k);
        }
        // Buttons made once the screen has been scaled are scaled as it was;
        // those of the load are scaled with it.
        const bool scaled = size() != QSize(kWidth, kHeight);
        for (int k = 1; k <= RemotePages::PerPage; ++k) {
            // With mFirst = 1 the page shows entries 1 to PerPage; the loop stops early at the
            // last entry.
            const int i = mFirst + k - 1;
            if (i > count())
                break;
            // The factory ignores the template and builds a new button on this screen.
            Telecommande* button = Telecmde.load(k, [this](Telecommande*) { return new Telecommande(this); });
            const QPoint at = RemotePages::ButtonTwips(k);
            button->move(px(at.x()), px(at.y()));
            if (scaled)
                Global::MiseAEchelle(button, size());
            button->setPanel(gConfig->Panel(mPanels[size_t(i)]));
            button->Update();
            connect(button, &Telecommande::Click, this, [this, k] { Telecmde_Click(k); });
            button->show();
        }
    });
}

void wTeleCmdes::imgNavig_Click(int index)
{
    plat::guard(QStringLiteral("wTeleCmdes.imgNavig_Click"), [&] {
        // Close unloads the screen; the arrows are not updated.
        if (index == NavigClose) {
            plat::Forms::Unload(this);
            return;
        }
        // Previous moves only when the page does not start on the first page; next moves only when
        // RemotePages reports more entries.
        if (index == NavigPrevious && mFirst > RemotePages::PerPage) {
            mFirst = RemotePages::PreviousFirst(mFirst);
            HabillePanneaux();
        } else if (index == NavigNext && RemotePages::NextShown(mFirst, count())) {
            mFirst = RemotePages::NextFirst(mFirst, count());
            HabillePanneaux();
        }
        // The arrows are recomputed after every press, moved or not.
        imgNavig(NavigPrevious)->setVisible(RemotePages::PreviousShown(mFirst));
        imgNavig(NavigNext)->setVisible(RemotePages::NextShown(mFirst, count()));
    });
}

void wTeleCmdes::Telecmde_Click(int index)
{
    plat::guard(QStringLiteral("wTeleCmdes.Telecmde_Click"), [&] {
        const std::shared_ptr<PanelClass> panel = Telecmde(index)->Panel();
        // Each opening builds its rows on a screen of its own.
        if (plat::Form* previous = plat::Forms::Find(FormNames::wTeleCmde))
            plat::Forms::Unload(previous);
        // A QPointer, because the modal Show can unload and delete the screen before it returns.
        QPointer<wTeleCmde> screen = plat::Forms::GetAs<wTeleCmde>(FormNames::wTeleCmde);
        if (!screen)
            return;
        screen->setPanel(panel);
        // The timers run only from here until Show returns.
        screen->tmrPoll->setEnabled(true);
        screen->tmrClign->setEnabled(true);
        screen->Show(true, this);
        // It unloads itself when closed; one still there is stopped, not loaded again.
        if (screen && !screen->IsUnloaded()) {
            screen->tmrPoll->setEnabled(false);
            screen->tmrClign->setEnabled(false);
        }
    });
}
