// The toolkit's picker: a list that cannot be read says so in Portuguese, once, and never sends a
// statement without its table; a list that reads again answers as before; a barcode reader's burst
// typed as it opens shows whole at once and is searched once.
#include "support/ModalKeys.h"
#include "support/ScannerKeys.h"
#include "support/TestDatabase.h"
#include "support/TypedAhead.h"
#include "ui/Grid.h"
#include "ui/Picker.h"
#include "ui/ScriptedDialogs.h"
#include "ui/TypeAhead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::ui;

namespace {

PickerDefinition pickerOfStudents(const QString& table) {
    PickerDefinition d;
    d.title = QStringLiteral("Procura de Aluno");
    d.searchCaption = QStringLiteral("Digite o nome do Aluno:");
    d.list.columns = {{"codcli", "Código"}, {"cliente", "Aluno"}};
    d.list.from = table;
    d.list.searchColumns = {"cliente"};
    d.list.match = SearchMatch::StartsWith;
    d.list.orderBy = "cliente";
    d.keyColumn = "codcli";
    return d;
}

void showPickerActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A window of the program whose Enter, in its code box, opens a picker.
class EnterOpener : public BaseWindow {
public:
    explicit EnterOpener(PickerDefinition definition) : definition_(std::move(definition)) {
        auto* layout = new QVBoxLayout(workArea());
        box = new QLineEdit(workArea());
        layout->addWidget(box);
    }
    QLineEdit* box;
    bool opened = false;
    std::optional<db::Row> chosen;

protected:
    bool handleKey(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return || opened) return false;
        opened = true;
        chosen = Picker::pick(definition_, this);
        return true;
    }

private:
    PickerDefinition definition_;
};

// Watches the keys that reach a picker's search box: the box's text once the events in hand when the
// first of them arrived are handled (one pass of the event loop later).
class FirstPassWatch : public QObject {
public:
    FirstPassWatch() { qApp->installEventFilter(this); }
    ~FirstPassWatch() override { qApp->removeEventFilter(this); }
    bool seen = false;
    QString afterOnePass;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* picker = qobject_cast<Picker*>(watched->isWidgetType() ? static_cast<QWidget*>(watched)->window() : nullptr);
        const QString typed = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->text() : QString();
        if (!seen && picker && watched == picker->searchEdit() && !typed.isEmpty() && typed.at(0).isLetterOrNumber()) {
            seen = true;
            QPointer<QLineEdit> box = picker->searchEdit();
            QMetaObject::invokeMethod(
                this, [this, box] { afterOnePass = box ? box->text() : QStringLiteral("(closed)"); }, Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

// A list without its table (nothing is sent to the server) and a list the server refuses: one
// Portuguese box when it opens, with the refusal's number, none for the keys typed after it; the
// server's words only in the box's details.
TEST(PickerTest, AListThatCannotBeReadSaysSoInPortugueseOnce) {
    test::TestDatabase t;
    t.db().exec("create table teste_aluno (codcli int primary key, cliente varchar(60)) engine=InnoDB");
    t.db().exec("insert into teste_aluno values (1, 'ANA LIMA'), (2, 'BRUNO REIS')");
    struct Case {
        const char* name;
        QString table;
        bool sent;  // a statement reaches the server
        QString shown;
        QString details;
    };
    const QString missing = QStringLiteral("Erro 1146: Table '%1.teste_sumida' doesn't exist").arg(t.name());
    for (const Case& c : {Case{"sem tabela", QString(), false, Picker::UnreadableListMessage(), QString()},
                          Case{"tabela que não existe", "teste_sumida", true,
                               QStringLiteral("Não foi possível ler esta lista (erro 1146). Tente novamente; se o erro "
                                              "continuar, informe o suporte."),
                               missing}}) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        const qint64 before = t.db().statementCount();
        Picker picker(pickerOfStudents(c.table));
        showPickerActive(&picker);
        test::TypeKeys(&picker, QStringLiteral("ana"));
        EXPECT_EQ(t.db().statementCount() > before, c.sent);
        ASSERT_EQ(dialogs.count(), 1) << dialogs.texts().join(" | ").toStdString();
        EXPECT_EQ(dialogs.last().kind, DialogKind::Error);
        EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.last().text.toStdString(), c.shown.toStdString());
        EXPECT_EQ(dialogs.last().details.toStdString(), c.details.toStdString());
        EXPECT_TRUE(picker.unreadable());
        EXPECT_EQ(picker.model()->rowCount(), 0);
        EXPECT_TRUE(picker.isVisible()) << "the clerk leaves it with \"Sair\"";
    }

    // The list reads again (the table is there now): the rows, and a later failure is told again.
    ScriptedDialogs dialogs;
    Picker picker(pickerOfStudents("teste_volta"));
    showPickerActive(&picker);
    ASSERT_EQ(dialogs.count(), 1);
    t.db().exec("create table teste_volta like teste_aluno");
    t.db().exec("insert into teste_volta select * from teste_aluno");
    test::TypeKeys(&picker, QStringLiteral("b"));
    EXPECT_FALSE(picker.unreadable());
    ASSERT_EQ(picker.model()->rowCount(), 1);
    EXPECT_EQ(picker.model()->value(0, "cliente").toString(), QStringLiteral("BRUNO REIS"));
    t.db().exec("drop table teste_volta");
    test::TypeKeys(&picker, QStringLiteral("r"));
    EXPECT_EQ(dialogs.count(), 2);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Não foi possível ler esta lista (erro 1146)")))
        << dialogs.last().text.toStdString();
}

// A barcode reader's burst typed with the Enter that opens a picker, one key every millisecond, all
// pressed while the program is busy opening it: once the picker has the keyboard, the search box holds
// the whole burst one pass of the event loop after its first key arrived, and the list is searched once
// for the whole text besides its opening read, not once per key. An Enter that follows the burst finds
// the list searched for the whole text.
TEST(PickerTest, ABurstTypedAheadShowsWholeAtOnceAndIsSearchedOnce) {
    test::TestDatabase t;
    t.db().exec("create table teste_rajada (codcli int primary key, cliente varchar(60)) engine=InnoDB");
    t.db().exec("insert into teste_rajada values (1, '55A215 ANA LIMA'), (2, '55A216 BRUNO REIS'), (3, 'CARLA')");
    struct Case {
        const char* name;
        QString typed;
        int chosen;  // 0: none (the picker is left with Esc)
    };
    for (const Case& c : {Case{"the burst alone", QStringLiteral("55A215"), 0},
                          Case{"the burst and two Enters", QStringLiteral("55A216\r\r"), 2}}) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        EnterOpener opener(pickerOfStudents("teste_rajada"));
        showPickerActive(&opener);
        opener.box->setFocus();
        QStringList searches;  // the search text of every statement that searched the list
        t.db().setStatementTrace([&](const QString& sql, const db::Params& params, bool) {
            if (sql.contains(QLatin1String("teste_rajada")) && params.contains(QStringLiteral("busca0")))
                searches << params.value(QStringLiteral("busca0")).toString();
        });
        FirstPassWatch watch;
        QString shown;
        int rows = -1;
        test::WhenSettled<Picker> settled([&](Picker* picker) {
            shown = picker->searchEdit()->text();
            rows = picker->model()->rowCount();
        });
        test::ScannerKeys keyboard;
        keyboard.aimAt(opener.windowHandle(), 0);
        keyboard.type(QList<test::ScannerKeys::Key>{{Qt::Key_Return, QStringLiteral("\r")}} +
                      test::ScannerKeys::keysOf(c.typed));
        keyboard.waitTyped();  // every key pressed before the program takes the first
        EXPECT_TRUE(QTest::qWaitFor([&] { return opener.opened && !QApplication::activeModalWidget(); }, 10000));
        t.db().setStatementTrace({});
        const QString burst = c.typed.left(6);
        ASSERT_TRUE(watch.seen) << "no key reached the search box";
        EXPECT_EQ(watch.afterOnePass.toStdString(), burst.toStdString()) << "the box took the burst key by key";
        EXPECT_GE(searches.size(), 1);
        EXPECT_LE(searches.size(), 2) << "searched for: " << searches.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(searches.value(searches.size() - 1).toStdString(), (burst + QLatin1Char('%')).toStdString());
        if (c.chosen == 0) {
            EXPECT_TRUE(settled.ran());
            EXPECT_EQ(shown.toStdString(), burst.toStdString());
            EXPECT_EQ(rows, 1);
            EXPECT_FALSE(opener.chosen.has_value());
        } else {
            ASSERT_TRUE(opener.chosen.has_value()) << "nothing was chosen";
            EXPECT_EQ(opener.chosen->value(QStringLiteral("codcli")).toInt(), c.chosen);
        }
        EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join(" | ").toStdString();
        // The release of the Enter that chose is the opener's, once it has the keyboard back.
        EXPECT_TRUE(QTest::qWaitFor([] { return !TypeAhead::keysWaiting(); }, 5000)) << "keys left held";
    }
}
