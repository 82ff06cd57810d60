#pragma once

#include "db/Database.h"
#include "shell/TLogin.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace tessaly::shell {

// The main window: the menus and tool bar that open every window, the notices of the work area,
// the birthday and commemorative-dates panels, the status bar with its clock, F6, F7, Esc, logoff
// and exit.
//
// Program start:
//   TfrmPincipal w(db);
//   w.FormCreate();                       // window steps
//   if (!w.ConnectAtStart()) return 1;    // messages shown; the program ends
//   w.LoadAfterConnect();                 // company, parameters, notices
//   db.close();                           // nobody is logged in
//   if (!w.RunLogin()) return 0;          // cancelled or refused
//   w.showMaximized();                    // first show: calendar, birthdays, clean-up
class TfrmPincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPincipal(db::Database& db, QWidget* parent = nullptr);
    ~TfrmPincipal() override;

    void FormCreate();
    bool ConnectAtStart();
    void LoadAfterConnect();
    // Shows the login; false when the program must end ("Cancelar" or an inactive user).
    bool RunLogin();
    void FormShow();      // once, at the first show after the login
    void FormActivate();  // at the first show and whenever a window opened from here closes
    void Logoff();        // logoff and a new login; a cancelled login closes the window
    void btnSairClick();  // asks "Deseja realmente sair?"
    void Sair1Click();    // closes without asking
    void btnGraficoClick();
    void LabelPendenciasClick();
    void Timer1Timer();
    // Runs an action or menu item of the registry (and the activation steps when a window closed).
    void runAction(const QString& name);
    // Enabled state of every action from the logged user's profile.
    void refreshActions();

    // Components, by the names the rest of the program knows them.
    QAction* action(const QString& name) const { return actions_.value(name); }
    QToolButton* toolButton(const QString& name) const { return buttons_.value(name); }
    QLabel* label(const QString& name) const;  // LabelAtualizado, LabelCompilado, LabelCopia, ...
    QLabel* statusPanel(int index) const;
    QWidget* Panel3() const { return panel3_; }
    QWidget* Panel7() const { return panel7_; }
    QTableWidget* DBGrid1() const { return dbGrid1_; }
    QListWidget* ListBox2() const { return listBox2_; }
    QMenu* topMenu(const QString& caption) const { return menus_.value(caption); }

    // Hooks of the program (and of the tests).
    using LoginRunner = std::function<int(TLogin&)>;
    void setLoginRunner(LoginRunner runner) { loginRunner_ = std::move(runner); }
    void setProgramFileTime(const QDateTime& time) { programFileTime_ = time; }
    // Writes the year's holidays and commemorative dates when the year has none.
    void setCalendarGenerator(std::function<void(db::Database&, int year)> generator) {
        calendarGenerator_ = std::move(generator);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildWorkArea();
    void buildStatusBar();
    void placePanels();
    void paintWorkArea();
    void applyLogin(const TLogin::Display& display);
    bool FormKeyDown(int key);
    // The opening pattern for a window of this one (F6, F7, the pending grades), then the activation.
    void openWindow(const QString& windowClass);
    QToolButton* addButton(const QString& name, const QString& text, const QString& hint);

    db::Database& db_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QString> buttonItems_;  // tool button -> the registry item it runs
    QHash<QString, QMenu*> menus_;
    QHash<QString, QLabel*> labels_;
    QList<QLabel*> statusPanels_;
    QToolBar* panel2_ = nullptr;
    QWidget* panel1_ = nullptr;
    QWidget* panel3_ = nullptr;
    QWidget* panel4_ = nullptr;
    QWidget* panel5_ = nullptr;
    QWidget* panel7_ = nullptr;
    QTableWidget* dbGrid1_ = nullptr;
    QListWidget* listBox2_ = nullptr;
    QTimer* timer1_ = nullptr;
    QPoint dragStart_;
    QWidget* dragging_ = nullptr;
    bool panel3Placed_ = false;
    bool shown_ = false;
    LoginRunner loginRunner_;
    QDateTime programFileTime_;
    std::function<void(db::Database&, int)> calendarGenerator_;
};

}  // namespace tessaly::shell
