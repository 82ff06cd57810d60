/*
 * The program's main window: it builds a menu bar and tool bar from the action registry, a work
 * area with a birthday panel and a commemorative-dates panel, and a six-panel status bar, then
 * offers the start steps FormCreate, ConnectAtStart, LoadAfterConnect and RunLogin.
 * LoadAfterConnect queries the database, so it belongs after a ConnectAtStart that returned true.
 * Every menu item and tool button goes through runAction, which honours the enabled states
 * refreshActions derives from the login row, and a command that reports success makes FormActivate
 * run again. One application-wide event filter gives key preview, keeps the panels placed, paints
 * the work area's background and drags the panels by their title bars.
 */
#include "shell/TfrmPincipal.h"

#include "core/Clock.h"
#include "core/Paths.h"
#include "shell/Login.h"
#include "shell/MainWindowData.h"
#include "shell/ProgramStart.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"
#include "ui/Session.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly::shell {

namespace {

// Design width of the birthday panel; placePanels keeps it 20 pixels from the right edge, so a
// 1000-pixel work area puts it at x = 1000 - 752 - 20 = 228, and anything narrower than 772 puts
// it at 0.
constexpr int kMainBirthdayPanelWidth = 752;
// Height of both panels; the work area's bottom margin reserves it plus 10 so the labels never run
// under the commemorative-dates panel, and the painted background leaves it out.
constexpr int kMainPanelHeight = 157;

// The tool buttons that run an action or menu item of the registry, left to right; the registry
// says which item each one runs. An empty text shows the item's caption.
struct MainToolButtonDef {
    // The button's object name and the key mainButtonItem looks up in the registry; text becomes
    // the button's caption and hint its tool tip.
    const char* name;
    const char* text;
    const char* hint;
};

// AdvGlowButton10 has to stay the last entry, because buildToolBar hides the tool bar's last
// action right after this loop.
const MainToolButtonDef kMainToolButtons[] = {
    {"AdvGlowButton1", "Alunos", "ALUNOS"},
    {"AdvGlowButton3", "", ""},
    {"AdvGlowButton4", "Gerador Carnês", "GERAR CARNÊS"},
    {"AdvGlowButton5", "Boletim", "BOLETIM"},
    {"AdvGlowButton2", "Caixa", "CAIXA"},
    {"AdvGlowButton6", "Títulos em Aberto", "RECEBIMENTOS DE TÍTULOS"},
    {"AdvGlowButton7", "Empréstimo de Livros", "EMPRÉSTIMO DE LIVROS"},
    {"AdvGlowButton8", "Bíblia Sagrada", "BÍBLIA SAGRADA"},
    {"AdvGlowButton9", "AnyDesk", "CONEXÃO REMOTA"},
    {"AdvGlowButton10", "Team Viewer", "CONEXÃO REMOTA"},
};

// The item of the registry a tool button runs; the hidden "Team Viewer" button shares the "AnyDesk"
// button's.
QString mainButtonItem(const QString& button) {
    // The first registry entry whose toolButton matches wins; with no match the result is empty.
    const QString key = button == QLatin1String("AdvGlowButton10") ? QStringLiteral("AdvGlowButton9") : button;
    for (const ui::ActionDef& d : ui::ActionRegistry::all())
        if (d.toolButton == key) return d.name;
    return {};
}

// A panel of the status bar: it asks for its design width, or for the width of its text when that
// is longer; when the window is narrow it gives up the room its text does not need first.
class MainStatusPanel : public QLabel {
public:
    // width_ is the design width the panel asks for when its text is shorter.
    MainStatusPanel(int width, QWidget* parent) : QLabel(parent), width_(width) {}
    void setPanelWidth(int width) {
        width_ = width;
        // Makes the status bar's layout ask sizeHint again, so a new width takes effect at once.
        updateGeometry();
    }
    QSize sizeHint() const override {
        QSize s = QLabel::sizeHint();
        // With a design width of 90, a text needing 60 pixels gives 90 and one needing 120 gives
        // 120.
        s.setWidth(std::max(s.width(), width_));
        return s;
    }
    // The layout may shrink a panel down to its text's width but not below, so design width beyond
    // the text is what a narrow window gives up.
    QSize minimumSizeHint() const override { return QLabel::sizeHint(); }

private:
    int width_;
};

// These two items are always enabled by refreshActions and handled by runAction itself, never by
// the registry.
bool isMainBuiltInItem(const QString& name) {
    return name == QLatin1String("Logoff1") || name == QLatin1String("Sair1");
}

// Builds a navy bar with a bold white caption and an "X" button, hands the button back through
// closeButton and returns the bar; the size-all cursor marks the bar as the drag handle
// eventFilter serves.
QWidget* mainPanelTitleBar(const QString& objectName, const QString& text, const QString& closeName, QWidget* parent,
                           QToolButton** closeButton) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(objectName);
    bar->setAutoFillBackground(true);
    bar->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: navy; } QLabel { color: white; font-weight: bold; }").arg(objectName));
    bar->setCursor(Qt::SizeAllCursor);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(new QLabel(text, bar), 1);
    auto* close = new QToolButton(bar);
    close->setObjectName(closeName);
    close->setText(QStringLiteral("X"));
    // The close button keeps an arrow so it does not look like part of the drag handle.
    close->setCursor(Qt::ArrowCursor);
    layout->addWidget(close);
    *closeButton = close;
    return bar;
}

}  // namespace

TfrmPincipal::TfrmPincipal(db::Database& db, QWidget* parent) : QMainWindow(parent), db_(db) {
    setObjectName("frmPincipal");
    setWindowTitle(QStringLiteral("Lumora - Tessaly"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Read once; FormCreate uses it for the "updated" label and to decide whether to warn that the
    // program is out of date.
    programFileTime_ = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();

    // Menus come first: they create actions_, which the tool buttons' mainButtonItem lookups and
    // the closing refreshActions depend on.
    buildMenus();
    buildToolBar();
    buildWorkArea();
    buildStatusBar();

    timer1_ = new QTimer(this);
    // Ticks once a second to refresh the clock in status panel 0.
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &TfrmPincipal::Timer1Timer);
    timer1_->start();

    // Key preview: the window sees the keys of its controls first. The same filter serves the
    // work area, the panels' title bars and the pending-grades label.
    qApp->installEventFilter(this);
    // Sets each action's enabled state from the current login row before the window is first
    // shown.
    refreshActions();
}

// The filter is installed on the application, so it must go with the window or later events would
// still reach this deleted object.
TfrmPincipal::~TfrmPincipal() { qApp->removeEventFilter(this); }

// ---------------------------------------------------------------- building

void TfrmPincipal::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    // Each top menu is kept in menus_ under its caption, which menu paths below start from.
    for (const QString& top : ui::ActionRegistry::topMenus()) {
        QMenu* menu = bar->addMenu(top);
        menu->setObjectName(top);
        menus_.insert(top, menu);
        // The enabled states are brought up to date whenever a menu opens.
        connect(menu, &QMenu::aboutToShow, this, &TfrmPincipal::refreshActions);
    }
    // One QAction per item, even for the actions no menu shows (tool buttons use them).
    for (const ui::ActionDef& def : ui::ActionRegistry::all()) {
        auto* a = new QAction(def.caption, this);
        a->setObjectName(def.name);
        const QString name = def.name;
        // The name is captured by value, so the lambda stays valid for the action's whole life.
        connect(a, &QAction::triggered, this, [this, name] { runAction(name); });
        actions_.insert(def.name, a);
    }
    for (const ui::MenuEntry& entry : ui::ActionRegistry::menuLayout()) {
        // A path such as "X > Y" walks "X", then "X > Y"; submenus are keyed by the full path, so
        // same-named submenus under different parents stay apart and one shared by many entries is
        // made once.
        const QStringList parts = entry.path.split(QStringLiteral(" > "));
        QString key = parts.first();
        QMenu* menu = menus_.value(key);
        // An entry whose top menu is not a registry top menu is skipped.
        if (!menu) continue;
        for (int i = 1; i < parts.size(); ++i) {
            key += QStringLiteral(" > ") + parts[i];
            QMenu* sub = menus_.value(key);
            if (!sub) {
                sub = menu->addMenu(parts[i]);
                sub->setObjectName(key);
                menus_.insert(key, sub);
            }
            menu = sub;
        }
        // An empty name adds a separator; a name with no action adds nothing.
        if (entry.name.isEmpty())
            menu->addSeparator();
        else if (QAction* a = actions_.value(entry.name))
            menu->addAction(a);
    }
}

QToolButton* TfrmPincipal::addButton(const QString& name, const QString& text, const QString& hint) {
    // Buttons are parented to the tool bar and kept in buttons_ so toolButton can find them by
    // object name.
    auto* b = new QToolButton(panel2_);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    panel2_->addWidget(b);
    buttons_.insert(name, b);
    return b;
}

void TfrmPincipal::buildToolBar() {
    panel2_ = addToolBar(QStringLiteral("Panel2"));
    panel2_->setObjectName("Panel2");
    // Fixed in place and height: the tool bar can be neither dragged away nor floated.
    panel2_->setMovable(false);
    panel2_->setFloatable(false);
    panel2_->setFixedHeight(36);
    for (const MainToolButtonDef& t : kMainToolButtons) {
        const QString item = mainButtonItem(QString::fromUtf8(t.name));
        // refreshActions uses this map to give each button the enabled state of the action it
        // runs.
        buttonItems_.insert(QString::fromUtf8(t.name), item);
        QString text = QString::fromUtf8(t.text);
        // Only AdvGlowButton3 has no text of its own, so it shows its item's caption.
        if (text.isEmpty()) text = ui::ActionRegistry::find(item)->caption;
        QToolButton* b = addButton(QString::fromUtf8(t.name), text, QString::fromUtf8(t.hint));
        connect(b, &QToolButton::clicked, this, [this, item] { runAction(item); });
    }
    buttons_.value("AdvGlowButton10")->setVisible(false);
    // A widget added to a QToolBar is shown or hidden through the action the tool bar wraps it in,
    // so hiding the button alone would not remove it.
    panel2_->actions().last()->setVisible(false);  // the tool bar's own entry of AdvGlowButton10
    // btnGrafico, btnLogoff and btnSair are not in buttonItems_, so refreshActions never disables
    // them.
    connect(addButton("btnGrafico", QStringLiteral("Gráficos"), QString()), &QToolButton::clicked, this,
            &TfrmPincipal::btnGraficoClick);
    // Logoff and exit sit at the right edge.
    auto* spacer = new QWidget(panel2_);
    // The expanding spacer pushes every button added after it to the right edge.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    panel2_->addWidget(spacer);
    connect(addButton("btnLogoff", QStringLiteral("Logoff"), QStringLiteral("MUDAR DE USUÁRIO")), &QToolButton::clicked,
            this, &TfrmPincipal::Logoff);
    connect(addButton("btnSair", QStringLiteral("Sair [ESC]"), QStringLiteral("SAIR [ESC]")), &QToolButton::clicked,
            this, &TfrmPincipal::btnSairClick);
}

void TfrmPincipal::buildWorkArea() {
    panel1_ = new QWidget(this);
    panel1_->setObjectName("Panel1");
    setCentralWidget(panel1_);
    auto* column = new QVBoxLayout(panel1_);
    // The bottom margin keeps the label column above the commemorative-dates panel placed at the
    // bottom.
    column->setContentsMargins(10, 10, 10, kMainPanelHeight + 10);
    for (const char* name : {"LabelAtualizado", "LabelCompilado", "LabelCopia", "LabelPendencias", "LabelBomdia"}) {
        auto* l = new QLabel(panel1_);
        l->setObjectName(QString::fromUtf8(name));
        // Labels stack top-down at the left; the stretch added after them keeps them at the top.
        column->addWidget(l, 0, Qt::AlignLeft);
        labels_.insert(l->objectName(), l);
    }
    column->addStretch(1);
    label("LabelCompilado")->setText(QStringLiteral("Compilação: 06/09/2018 9:00"));
    // These labels stay hidden until LoadAfterConnect or applyLogin fill them in.
    label("LabelCopia")->hide();
    QLabel* pending = label("LabelPendencias");
    pending->hide();
    // A click on it is caught by eventFilter on mouse release, which opens the pending-grades
    // window.
    pending->setCursor(Qt::PointingHandCursor);
    label("LabelBomdia")->hide();

    // Birthdays of yesterday, today and tomorrow.
    panel3_ = new QFrame(panel1_);
    panel3_->setObjectName("Panel3");
    static_cast<QFrame*>(panel3_)->setFrameShape(QFrame::Box);
    panel3_->resize(kMainBirthdayPanelWidth, kMainPanelHeight);
    auto* p3 = new QVBoxLayout(panel3_);
    p3->setContentsMargins(1, 1, 1, 1);
    p3->setSpacing(0);
    QToolButton* close3 = nullptr;
    panel4_ =
        mainPanelTitleBar("Panel4", QStringLiteral("RELAÇÃO DE ANIVERSARIANETES"), "AdvGlowButton11", panel3_, &close3);
    connect(close3, &QToolButton::clicked, panel3_, &QWidget::hide);
    p3->addWidget(panel4_);
    dbGrid1_ = new QTableWidget(0, 6, panel3_);
    dbGrid1_->setObjectName("DBGrid1");
    dbGrid1_->setHorizontalHeaderLabels({"DATA", "ALUNO", "TURMA", "TURNO", "TEL 01", "TEL 02"});
    dbGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbGrid1_->verticalHeader()->hide();
    dbGrid1_->horizontalHeader()->setStretchLastSection(true);
    // Compact rows, and columns that share the panel's width without a scroll bar.
    const int rowHeight = dbGrid1_->fontMetrics().height() + 4;
    dbGrid1_->verticalHeader()->setMinimumSectionSize(rowHeight);
    dbGrid1_->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Five fixed widths totalling 615; the sixth column stretches over what is left of the
    // 752-pixel panel.
    const int columnWidths[] = {80, 230, 110, 85, 110};
    for (int c = 0; c < 5; ++c) dbGrid1_->setColumnWidth(c, columnWidths[c]);
    p3->addWidget(dbGrid1_);
    // Hidden until FormShow finds at least one birthday.
    panel3_->hide();

    // Commemorative dates of the next 30 days.
    panel7_ = new QFrame(panel1_);
    panel7_->setObjectName("Panel7");
    static_cast<QFrame*>(panel7_)->setFrameShape(QFrame::Box);
    auto* p7 = new QVBoxLayout(panel7_);
    p7->setContentsMargins(1, 1, 1, 1);
    p7->setSpacing(0);
    QToolButton* close7 = nullptr;
    panel5_ = mainPanelTitleBar("Panel5", QStringLiteral("DATAS COMEMORATIVAS"), "AdvGlowButton12", panel7_, &close7);
    connect(close7, &QToolButton::clicked, panel7_, &QWidget::hide);
    p7->addWidget(panel5_);
    listBox2_ = new QListWidget(panel7_);
    listBox2_->setObjectName("ListBox2");
    listBox2_->setToolTip(QStringLiteral("Datas comemorativas até 30 dias."));
    p7->addWidget(listBox2_);
}

void TfrmPincipal::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    // Panel roles as used below: 0 clock, 1 today's date, 2 user, 3 cash desk, 4 server and
    // database, 5 company name, which the background also paints.
    const int widths[] = {90, 240, 280, 200, 300, 300};
    for (int i = 0; i < 6; ++i) {
        auto* panel = new MainStatusPanel(widths[i], bar);
        panel->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        if (i == 0) panel->setAlignment(Qt::AlignCenter);
        bar->addWidget(panel);
        statusPanels_.append(panel);
    }
}

// Null for a name not created in buildWorkArea.
QLabel* TfrmPincipal::label(const QString& name) const { return labels_.value(name); }

// The background picture of the work area: the program's name and the school's, centred and faint.
void TfrmPincipal::paintWorkArea() {
    // Called from eventFilter on the work area's Paint event; the event then continues to the work
    // area itself.
    QPainter p(panel1_);
    p.setRenderHint(QPainter::TextAntialiasing);
    QColor ink = palette().color(QPalette::WindowText);
    // An alpha of 24 out of 255 leaves the text faint behind the labels and panels.
    ink.setAlpha(24);
    p.setPen(ink);
    QFont title = font();
    title.setPointSize(64);
    title.setBold(true);
    p.setFont(title);
    // The area above the bottom panel, so the text centres in the visible part.
    const QRect area = panel1_->rect().adjusted(0, 0, 0, -kMainPanelHeight);
    const int titleHeight = QFontMetrics(title).height();
    // The title's rectangle ends at the area's vertical centre; the company name is drawn from its
    // bottom in a box two lines tall.
    const QRect titleRect(area.left(), area.center().y() - titleHeight, area.width(), titleHeight);
    p.drawText(titleRect, Qt::AlignCenter, QStringLiteral("Tessaly"));
    QFont school = font();
    school.setPointSize(20);
    p.setFont(school);
    p.drawText(QRect(area.left(), titleRect.bottom(), area.width(), QFontMetrics(school).height() * 2),
               Qt::AlignHCenter | Qt::AlignTop, statusPanel(5)->text());
}

QLabel* TfrmPincipal::statusPanel(int index) const { return statusPanels_.value(index); }

void TfrmPincipal::placePanels() {
    const QRect area = panel1_->rect();
    // The birthday panel is placed only until the user has dragged it, so a drag survives later
    // resizes.
    if (!panel3Placed_) panel3_->move(std::max(0, area.width() - kMainBirthdayPanelWidth - 20), 8);
    // The dates panel always spans the full width at the bottom: an area 500 high puts it at y =
    // 343, one shorter than 157 at y = 0.
    panel7_->setGeometry(0, std::max(0, area.height() - kMainPanelHeight), area.width(), kMainPanelHeight);
}

// ---------------------------------------------------------------- start

void TfrmPincipal::FormCreate() {
    QLabel* updated = label("LabelAtualizado");
    updated->setText(UpdatedLabelText(programFileTime_));
    QFont f = updated->font();
    f.setPointSize(8);
    f.setBold(true);
    updated->setFont(f);
    updated->setStyleSheet(QStringLiteral("color: red;"));
    // The warning depends only on the executable's time and today's date.
    if (NeedsUpdateWarning(programFileTime_, Clock::today()))
        ui::Dialogs::warn(UpdateWarningText(), ui::Dialogs::attention());
    setWindowTitle(windowTitle() + QStringLiteral(" - Versão: ") + ExeVersion());
    // Shows the clock at once instead of after the first second.
    Timer1Timer();
}

bool TfrmPincipal::ConnectAtStart() {
    QString text;
    QStringList warnings;
    QString details;
    // The outcome chooses the path; text, warnings and details carry what the dialogs show.
    const StartOutcome outcome = shell::ConnectAtStart(db_, &text, &warnings, &details);
    const QString replaced = warnings.join(QStringLiteral("\n\n"));
    // Bad settings end the start at once, with any defaulted values appended after a blank line.
    if (outcome == StartOutcome::BadSettings) {
        // Everything wrong in the files at once, what stops the start first.
        ui::Dialogs::error(replaced.isEmpty() ? text : text + QStringLiteral("\n\n") + replaced,
                           QStringLiteral("Atenção!"));
        return false;
    }
    // A value replaced by its default is said before anything else happens.
    if (!replaced.isEmpty()) ui::Dialogs::warn(replaced, ui::Dialogs::attention());
    switch (outcome) {
        case StartOutcome::MissingConfig:
            ui::Dialogs::error(MissingConfigMessage(), QStringLiteral("Atenção!"));
            return false;
        // Already handled above; listed so the switch covers every outcome.
        case StartOutcome::BadSettings:
        case StartOutcome::ClosedByUser:  // its user chose so when he stopped the start's wait
            return false;
        case StartOutcome::ConnectFailed:
            // Why, under the sentence every start shows: the server out of reach, the password refused...
            ui::Dialogs::warn(
                text.isEmpty() ? ConnectFailedMessage() : ConnectFailedMessage() + QStringLiteral("\r\r") + text,
                ui::Dialogs::attention(), nullptr, details);
            return false;
        case StartOutcome::Connected:
            break;
    }
    // Shown only after a connection that succeeded.
    if (const QString notice = LastUpkeepNotice(); !notice.isEmpty())
        ui::Dialogs::warn(notice, ui::Dialogs::attention(), nullptr, LastUpkeepDetails());
    return true;
}

void TfrmPincipal::LoadAfterConnect() {
    QString fantasia;
    QString cnpj;
    try {
        // The company with the lowest codempresa gives the caption and status panel 5.
        if (const auto row = db_.first("select fantasia, cnpj from cadempresa order by codempresa limit 1")) {
            fantasia = row->value("fantasia").toString();
            cnpj = row->value("cnpj").toString();
        }
    } catch (const db::DbError&) {
        // No company table yet: the caption shows no company.
    }
    // With no company row the caption still gains the separators, with empty names between them.
    setWindowTitle(windowTitle() + QStringLiteral(" | ") + fantasia + QStringLiteral(" - ") + cnpj);

    const QString server = db_.settings().host;
    const QString database = db_.settings().database;
    statusPanel(4)->setText(ServerPanelText(server, database));
    static_cast<MainStatusPanel*>(statusPanel(4))
        ->setPanelWidth(7 * int((QStringLiteral("Servidor: ") + server + " | " + database).size()));
    statusPanel(5)->setText(fantasia);

    // Cleared first so a repeated call does not duplicate the dates; on a database error the list
    // stays empty.
    listBox2_->clear();
    try {
        listBox2_->addItems(CommemorativeDates(db_, Clock::today()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e);
    }

    const BackupNotice notice =
        BackupNoticeFor(ui::Parameters::read(db_).value("UltBackup"), Clock::today(), server, database);
    if (notice.startManager) {
        // The backup manager is a program of its own beside this one; when it is missing nothing happens.
        const QString manager = ProgramFolder() + QStringLiteral("/Dravelkin.exe");
        if (QFileInfo::exists(manager)) ui::OpenFileMaximized(manager);
    }
    QLabel* copy = label("LabelCopia");
    copy->setText(notice.labelText);
    QFont f = copy->font();
    f.setPointSize(10);
    f.setBold(true);
    copy->setFont(f);
    // The label shows only when the notice asks for it.
    copy->setVisible(notice.showLabel);
}

bool TfrmPincipal::RunLogin() {
    // Before the window is visible the login dialog has no parent.
    TLogin login(db_, isVisible() ? this : nullptr);
    // When loginRunner_ is set it runs the dialog in place of exec and its result is taken as the
    // dialog's.
    const int result = loginRunner_ ? loginRunner_(login) : login.exec();
    // Any result other than Accepted applies nothing and leaves the current labels as they were.
    if (result != QDialog::Accepted) return false;
    applyLogin(login.display());
    // The new user's login row decides which actions are enabled.
    refreshActions();
    return true;
}

void TfrmPincipal::applyLogin(const TLogin::Display& display) {
    QLabel* hello = label("LabelBomdia");
    QFont f = hello->font();
    f.setPointSize(10);
    f.setBold(true);
    hello->setFont(f);
    hello->setText(display.greeting);
    hello->show();

    QLabel* pending = label("LabelPendencias");
    // The styling is set only when there are pending grades; visibility always follows the flag.
    if (display.pendingGrades) {
        QFont p = pending->font();
        p.setPointSize(10);
        p.setBold(true);
        p.setUnderline(true);
        pending->setFont(p);
        pending->setStyleSheet(QStringLiteral("color: blue;"));
        pending->setText(QStringLiteral("Há pendências suas a serem resolvidas. Clique aqui e veja..."));
    }
    pending->setVisible(display.pendingGrades);

    statusPanel(2)->setText(display.userPanel);
    statusPanel(3)->setText(display.cashDeskPanel);
    // Logoff's menu item, tool tip and tool button all show the caption the login supplies.
    if (QAction* logoff = action("Logoff1")) {
        logoff->setText(display.logoffCaption);
        logoff->setToolTip(display.logoffCaption);
    }
    toolButton("btnLogoff")->setText(display.logoffCaption);
}

void TfrmPincipal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show runs the start-of-display steps.
    if (shown_) return;
    shown_ = true;
    // Deferred to the event loop so they run once the window is on screen and the work area has
    // its size, which placePanels needs.
    QTimer::singleShot(0, this, [this] {
        FormShow();
        FormActivate();
    });
}

void TfrmPincipal::FormShow() {
    const QDate today = Clock::today();
    // The year's calendar is generated only when a generator is set and the year has no rows; a
    // missing table is passed over without a message.
    if (calendarGenerator_) {
        try {
            const int rows =
                db_.scalar("select count(*) from calendario where ano = :ano", {{"ano", today.year()}}).toInt();
            if (rows == 0) calendarGenerator_(db_, today.year());
        } catch (const db::DbError& e) {
            if (!IsMissingTable(e)) ui::Dialogs::dbError(e, this);
        }
    }

    // Emptied first so a failed query leaves no stale birthdays.
    dbGrid1_->setRowCount(0);
    QList<BirthdayRow> rows;
    try {
        rows = BirthdaysAround(db_, today);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    dbGrid1_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const BirthdayRow& b = rows[r];
        const QStringList cells{b.data, b.cliente, b.turma, b.turno, b.tel1, b.tel2};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Today's birthdays are highlighted in yellow across the whole row.
            if (b.isToday) item->setBackground(Qt::yellow);
            dbGrid1_->setItem(r, c, item);
        }
    }
    // With no birthdays, or after an error, the panel stays hidden.
    panel3_->setVisible(!rows.isEmpty());
    placePanels();
}

void TfrmPincipal::FormActivate() {
    // Runs after each window a command opens and after logoff, so the date and the removal of
    // abandoned rows follow every return to the main window.
    statusPanel(1)->setText(TodayPanelText(Clock::today()));
    try {
        DeleteAbandonedRows(db_, Clock::today());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// ---------------------------------------------------------------- commands

void TfrmPincipal::refreshActions() {
    // The login row every registry item's enabled state is checked against.
    const ui::NamedRow& row = ui::Session::QueryLogin();
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        if (isMainBuiltInItem(it.key())) {
            it.value()->setEnabled(true);
            continue;
        }
        const ui::ActionDef* def = ui::ActionRegistry::find(it.key());
        // A name unknown to the registry leaves its action disabled.
        it.value()->setEnabled(def && ui::ActionRegistry::isEnabled(*def, row));
    }
    for (auto it = buttonItems_.cbegin(); it != buttonItems_.cend(); ++it)
        if (QAction* a = action(it.value())) toolButton(it.key())->setEnabled(a->isEnabled());
}

void TfrmPincipal::runAction(const QString& name) {
    // Logoff and exit are handled here and never go to the registry.
    if (name == QLatin1String("Logoff1")) {
        Logoff();
        return;
    }
    if (name == QLatin1String("Sair1")) {
        Sair1Click();
        return;
    }
    // A disabled item is ignored even when reached by a shortcut; a name with no action still goes
    // to the registry.
    if (QAction* a = action(name); a && !a->isEnabled()) return;
    if (ui::ActionRegistry::trigger(name, this)) FormActivate();
}

void TfrmPincipal::Logoff() {
    // The login row is closed before the refresh, so no action stays enabled for the user who
    // left.
    ui::Session::closeLoginRow();
    refreshActions();
    // A login that is not accepted closes the main window.
    if (!RunLogin()) {
        close();
        return;
    }
    // The login window was opened from here: the window is active again.
    FormActivate();
}

void TfrmPincipal::btnSairClick() {
    // The tool button and Esc ask first; the menu's Sair1Click closes without asking.
    if (ui::Dialogs::ask(QStringLiteral("Deseja realmente sair?"), ui::Dialogs::question(), this)) close();
}

void TfrmPincipal::Sair1Click() { close(); }

void TfrmPincipal::btnGraficoClick() {
    // Only profile "1" passes the check, and for it nothing further happens here.
    if (ui::Session::CurrentProfileCode() != QLatin1String("1"))
        ui::Dialogs::info(QStringLiteral("Seu Perfil não tem acesso a essa rotina"), ui::Dialogs::attention(), this);
}

void TfrmPincipal::LabelPendenciasClick() { openWindow(QStringLiteral("TfrmPendencias")); }

void TfrmPincipal::openWindow(const QString& windowClass) {
    if (ui::ActionRegistry::openWindow(windowClass, this)) FormActivate();
}

// Hours, minutes and seconds, refreshed by Timer1 each second.
void TfrmPincipal::Timer1Timer() { statusPanel(0)->setText(Clock::now().toString(QStringLiteral("hh:mm:ss"))); }

bool TfrmPincipal::FormKeyDown(int key) {
    // A key handled here returns true, so its control never sees it.
    switch (key) {
        case Qt::Key_F6:
            openWindow(QStringLiteral("TfrmCalculaTroco"));
            return true;
        case Qt::Key_F7:
            openWindow(QStringLiteral("TfrmCalendario"));
            return true;
        case Qt::Key_Escape:
            btnSairClick();
            return true;
        default:
            return false;
    }
}

bool TfrmPincipal::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* w = qobject_cast<QWidget*>(watched);
            // Only keys aimed at a widget of this window, while it is visible, are previewed; the
            // others go on unchanged.
            if (w && w->window() == this && isVisible()) return FormKeyDown(static_cast<QKeyEvent*>(event)->key());
            break;
        }
        case QEvent::Resize:
            if (watched == panel1_) placePanels();
            break;
        case QEvent::Paint:
            if (watched == panel1_) paintWorkArea();
            break;
        case QEvent::MouseButtonPress:
            if (watched == panel4_ || watched == panel5_) {
                // The title bars drag their panel inside the work area.
                dragging_ = watched == panel4_ ? panel3_ : panel7_;
                // The offset between the cursor and the panel's position: a panel at (228, 8)
                // pressed at (900, 300) gives (672, 292), so moving to (950, 320) puts it at (278,
                // 28).
                dragStart_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragging_->pos();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragging_ && (watched == panel4_ || watched == panel5_)) {
                const QPoint to = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragStart_;
                const QRect area = panel1_->rect();
                // Keeps the panel inside the work area; the max with 0 keeps clamp's upper bound
                // from falling below its lower one when the panel is larger than the area.
                dragging_->move(std::clamp(to.x(), 0, std::max(0, area.width() - dragging_->width())),
                                std::clamp(to.y(), 0, std::max(0, area.height() - dragging_->height())));
                // From now on placePanels leaves the birthday panel where the user put it.
                if (dragging_ == panel3_) panel3Placed_ = true;
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragging_ && (watched == panel4_ || watched == panel5_)) {
                dragging_ = nullptr;
                return true;
            }
            // A release over the pending-grades label acts as its click.
            if (watched == label("LabelPendencias")) {
                LabelPendenciasClick();
                return true;
            }
            break;
        default:
            break;
    }
    // Everything not consumed above continues as usual.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tessaly::shell
