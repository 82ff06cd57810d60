// Every registry and single-row window, left with nothing edited by every way out, gives back each
// stored byte of its row and leaves every other row and table as it was. Each window of the table below
// is opened as the menu opens it over rows full of the values windows tend to rewrite (letter case,
// blanks, accents, full-length text, NULL against empty, CR LF, zero and boundary dates, large amounts,
// CPF, CEP and phones in older forms, codes missing from their lists); the row is found by its search
// box and chosen from the list, edited, and left by "Salvar", "Cancelar", Esc or the window system's
// close (what a way leaves editing is cancelled), and the window left by "Sair". The keys do it where
// the buttons show them on every other kind of row, the mouse otherwise. A save may change only the
// columns listed beside the table, each with the rule that asks for it.
#include "RegistryCases.h"
#include "core/Clock.h"
#include "shell/SingleRowWindow.h"
#include "support/ModalKeys.h"
#include "support/StoredBytes.h"
#include "support/WindowSystemInput.h"
#include "ui/ActionRegistry.h"
#include "ui/Grid.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using test::Stored;
using test::WindowCase;

namespace {

// The ways out of a window editing a row: its save, its cancel, Esc and the window system's close
// (Alt+F4, the title bar's button).
enum class Way { Save, Cancel, Escape, WindowSystem };
const struct {
    Way way;
    const char* name;
} kWays[] = {{Way::Save, "Salvar"}, {Way::Cancel, "Cancelar"}, {Way::Escape, "Esc"}, {Way::WindowSystem, "fechar pela janela"}};

// What a save may change in a row nobody edited, and why.
enum class May {
    Stamp,         // the user or the day of the save
    Derive,        // a value worked out from other columns
    Becomes,       // always this value
    EmptyBecomes,  // NULL or '' becomes this value; anything else stays
    AtLeast,       // below this value (or empty) becomes it; anything else stays
};

struct Declared {
    QString window;
    QString column;
    May may;
    QVariant value;
    const char* rule;  // the rule asking for it
};

const QList<Declared>& DeclaredChanges() {
    static const QList<Declared> list = {
        {"TfrmCadHorariosPadrao", "cargahoraria", May::Becomes, 50,
         "a slot's length in minutes is worked out from its start and end (07:30 to 08:20 here)"},
        {"TfrmCadastroMoeda", "txadministrativa", May::EmptyBecomes, 0,
         "a payment means saved with its fee box empty stores the fee 0"},
        {"TfrmCadMensagens", "repeticao", May::AtLeast, 1, "a message saved with no repetitions, or 0, is seen once"},
        {"TfrmCadastroUsuario", "codcaixa", May::EmptyBecomes, 1, "a user saved without a cash desk gets desk 1"},
        {"TfrmCadastroDeFuncionarios", "ativo", May::EmptyBecomes, "S",
         "an employee saved with the active flag empty is active"},
        {"TfrmCalculoDeCustos", "usuariocusto", May::Stamp, {}, "the cost sheet's save stamps the user's code"},
        {"TfrmCalculoDeCustos", "loginusuariocusto", May::Stamp, {}, "the cost sheet's save stamps the user's login"},
        {"TfrmCalculoDeCustos", "dtultcusto", May::Stamp, {}, "the cost sheet's save stamps the day"},
        {"TfrmCalculoDeCustos",
         "comissionado",
         May::Derive,
         {},
         "a product is commissioned (\"S\") when its commission percentage is above 0, else \"N\""},
        {"TfrmCalculoDeCustos", "pcompra", May::EmptyBecomes, 0,
         "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "punit", May::EmptyBecomes, 0, "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "percomis", May::EmptyBecomes, 0,
         "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "pcusto", May::EmptyBecomes, 0, "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "percustoop", May::EmptyBecomes, 0,
         "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "perlucro", May::EmptyBecomes, 0,
         "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "iss", May::EmptyBecomes, 0, "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmParametros", "PercJuros", May::EmptyBecomes, 0, "the monthly interest rate left empty is stored as 0"},
    };
    return list;
}

QList<Declared> DeclaredFor(const QString& window) {
    QList<Declared> out;
    for (const Declared& d : DeclaredChanges())
        if (d.window == window) out << d;
    return out;
}

// The stored text of RowBytes' hex (empty for NULL).
QString TextOf(const QString& hex) {
    return hex == QLatin1String("NULL") ? QString() : QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
}

bool IsValue(const QString& hex, const QVariant& value) {
    if (hex == QLatin1String("NULL")) return false;
    const QString text = TextOf(hex);
    if (value.typeId() == QMetaType::QString) return text == value.toString();
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && number == value.toDouble();
}

// Why a declared column's change breaks its rule; empty when it keeps it.
QString Breach(const Declared& d, const QString& before, const QString& after) {
    if (before == after || d.may == May::Stamp || d.may == May::Derive) return {};
    const auto show = [](const QString& hex) {
        return hex == QLatin1String("NULL") ? hex : QLatin1Char('\'') + TextOf(hex) + QLatin1Char('\'');
    };
    const QString change = d.column + QStringLiteral(": ") + show(before) + QStringLiteral(" -> ") + show(after) +
                           QStringLiteral(" (") + QString::fromUtf8(d.rule) + QLatin1Char(')');
    switch (d.may) {
        case May::Becomes:
            return IsValue(after, d.value) ? QString() : change;
        case May::EmptyBecomes:
            return (before == QLatin1String("NULL") || TextOf(before).trimmed().isEmpty()) && IsValue(after, d.value)
                       ? QString()
                       : change;
        case May::AtLeast: {
            bool ok = false;
            const double stored = TextOf(before).toDouble(&ok);
            return (!ok || stored < d.value.toDouble()) && IsValue(after, d.value) ? QString() : change;
        }
        default:
            return {};
    }
}

// A button pressed by its key when its caption shows it and keys are wanted, by the mouse otherwise.
void Press(QWidget* window, QPushButton* button, int key, bool byKey) {
    const QString shown = QStringLiteral("[%1]").arg(QKeySequence(key).toString());
    if (byKey && button->text().contains(shown, Qt::CaseInsensitive))
        test::PressKey(window, key);
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// The tables whose checksums differ.
QStringList ChangedTables(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    QStringList out;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (after.value(it.key()) != it.value()) out << it.key();
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (!before.contains(it.key())) out << it.key();
    return out;
}

class UntouchedRegistries : public test::RegistryCasesFixture {
protected:
    // What the user does in the window: the row chosen, "Editar", then the way out; whatever the way
    // left open is cancelled and the window left by "Sair". The faults met, in words.
    QStringList use(QDialog* window, const WindowCase& c, const db::Row& written, const QVariant& key, bool byKey,
                    Way way, const ui::ScriptedDialogs& dialogs) {
        QStringList faults;
        const auto said = [&dialogs](int from) { return dialogs.texts().mid(from).join(QStringLiteral(" | ")); };
        // The way out from the window while it edits: the save and the cancel by their buttons (or keys).
        const auto leave = [&](QPushButton* save, int saveKey, QPushButton* cancel, const std::function<bool()>& editing) {
            const int before = dialogs.count();
            switch (way) {
                case Way::Save:
                    Press(window, save, saveKey, byKey);
                    if (editing()) faults << QStringLiteral("the save was refused: ") + said(before);
                    break;
                case Way::Cancel:
                    Press(window, cancel, Qt::Key_F6, byKey);
                    if (editing()) faults << QStringLiteral("\"Cancelar\" kept editing: ") + said(before);
                    break;
                case Way::Escape:
                    test::PressKey(window, Qt::Key_Escape);
                    break;
                case Way::WindowSystem:
                    test::QueueClose(window);
                    test::TakeQueuedInput();
                    break;
            }
            if (window->isVisible() && editing()) Press(window, cancel, Qt::Key_F6, byKey);
        };

        if (auto* single = qobject_cast<shell::SingleRowWindow*>(window)) {
            const int before = dialogs.count();
            Press(window, single->btnAlterar(), Qt::Key_F2, byKey);
            if (!single->isEditing()) return {QStringLiteral("\"Editar\" did not edit: ") + said(before)};
            leave(single->btnSalvar(), Qt::Key_F5, single->btnCancelar(), [single] { return single->isEditing(); });
            if (window->isVisible()) QTest::mouseClick(single->btnSair(), Qt::LeftButton);
            return faults;
        }

        auto* registry = qobject_cast<ui::RegistryWindow*>(window);
        if (!registry) return {QStringLiteral("neither a registry nor a single-row window")};
        using B = ui::RegistryWindow::Button;
        if (c.prepare) c.prepare(window);
        const int before = dialogs.count();
        if (const QString f = chooseRow(registry, c, written, key); !f.isEmpty())
            return {f + QStringLiteral(": ") + said(before)};
        Press(window, registry->button(B::Edit), Qt::Key_F2, byKey);
        if (!registry->isEditing()) return {QStringLiteral("\"Editar\" did not edit: ") + said(before)};
        leave(registry->button(B::Save), Qt::Key_F5, registry->button(B::Cancel), [registry] { return registry->isEditing(); });
        if (window->isVisible()) QTest::mouseClick(registry->button(B::Exit), Qt::LeftButton);
        return faults;
    }

    // Opens the window as the menu does and runs `use` in it; the faults met.
    QStringList openAndUse(const WindowCase& c, const db::Row& written, const QVariant& key, bool byKey, Way way) {
        ui::ScriptedDialogs dialogs;  // questions get No, as a user leaving the row alone answers
        return test::OpenAsTheMenuDoes(c.window, [&](QDialog* window) {
            QStringList met = use(window, c, written, key, byKey, way, dialogs);
            if (window && window->isVisible() && met.isEmpty())
                met << QStringLiteral("\"Sair\" did not close the window");
            return met;
        });
    }
};

TEST_F(UntouchedRegistries, EveryWayOutWithNothingEditedKeepsEveryStoredByte) {
    const QList<Stored> kinds = {Stored::FullText,    Stored::MixedCase,  Stored::UpperCase,
                                 Stored::NullOrEmpty, Stored::EmptyTexts, Stored::OlderForms};
    for (const WindowCase& c : test::RegistryCases()) {
        // The single-row window of the company keeps its own key.
        const QVariant key = keyOf(c);
        for (const auto& w : kWays) {
            // Only a save derives, stamps or defaults; any other way out changes nothing.
            const QList<Declared> declaredChanges = w.way == Way::Save ? DeclaredFor(c.window) : QList<Declared>{};
            QStringList declared;
            for (const Declared& d : declaredChanges) declared << d.column;
            for (int k = 0; k < kinds.size(); ++k) {
                const bool byKey = k % 2 == 0;
                SCOPED_TRACE((c.window + QStringLiteral(", ") + QString::fromUtf8(w.name) + QStringLiteral(", ") +
                              test::StoredName(kinds[k]) +
                              (byKey ? QStringLiteral(", by keys") : QStringLiteral(", by the mouse")))
                                 .toStdString());
                const db::Row written = store(c, kinds[k], key);
                const auto row = [&] { return test::RowBytes(db(), c.table, where(c, true), {{"k", key}}); };
                const auto others = [&] { return test::RowBytes(db(), c.table, where(c, false), {{"k", key}}); };
                const QMap<QString, QString> rowBefore = row(), othersBefore = others();
                const QMap<QString, QString> tablesBefore = test::TableChecksums(db(), {c.table});

                const QStringList faults = openAndUse(c, written, key, byKey, w.way);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();

                const QMap<QString, QString> rowAfter = row();
                QStringList changed = test::ChangedBytes(rowBefore, rowAfter, declared);
                for (const Declared& d : declaredChanges)
                    if (const QString breach = Breach(d, rowBefore.value(d.column), rowAfter.value(d.column));
                        !breach.isEmpty())
                        changed << breach;
                EXPECT_TRUE(changed.isEmpty()) << "the row changed: " << changed.join(QStringLiteral("\n")).toStdString();
                const QStringList rows = test::ChangedBytes(othersBefore, others());
                EXPECT_TRUE(rows.isEmpty()) << "other rows of " << c.table.toStdString()
                                            << " changed: " << rows.join(QStringLiteral("\n")).toStdString();
                const QStringList tables = ChangedTables(tablesBefore, test::TableChecksums(db(), {c.table}));
                EXPECT_TRUE(tables.isEmpty())
                    << "other tables changed: " << tables.join(QStringLiteral(", ")).toStdString();
            }
        }
    }
}

}  // namespace
