#include "ui/Dialogs.h"

#include "db/Database.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tessaly::ui {

namespace {
Dialogs::Answerer& dialogAnswerer() {
    static Dialogs::Answerer answerer;
    return answerer;
}

QWidget* dialogParent(QWidget* parent) {
    if (parent) return parent;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

// Dark text on the light background of the box, whatever a parent's style sheet says: a style sheet
// of the window that opens the box (the login's white labels) would otherwise cascade into it.
const char* const kReadableBox =
    "QMessageBox, QInputDialog { background: palette(window); }"
    "QLabel { color: palette(window-text); background: transparent; }";

// The width a box needs for its whole caption on the window manager's title bar: title bars set it in
// bold, and about 130 pixels go to the window's icon, its buttons and the margins.
int captionWidth(const QString& caption) {
    QFont title = QApplication::font();
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(caption) + 130;
}

QMessageBox::Icon messageIcon(DialogKind kind) {
    switch (kind) {
        case DialogKind::Warning:
            return QMessageBox::Warning;
        case DialogKind::Error:
            return QMessageBox::Critical;
        case DialogKind::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::Information;
    }
}
}  // namespace

QString Dialogs::attention() { return QStringLiteral("Atenção"); }
QString Dialogs::information() { return QStringLiteral("Informação"); }
QString Dialogs::question() { return QStringLiteral("Pergunta"); }
QString Dialogs::deletedMeanwhile() { return QStringLiteral("O registro foi excluído por outro usuário."); }

QString Dialogs::displayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void Dialogs::setAnswerer(Answerer answerer) { dialogAnswerer() = std::move(answerer); }
bool Dialogs::hasAnswerer() { return bool(dialogAnswerer()); }

void Dialogs::show(DialogKind kind, const QString& text, const QString& caption, QWidget* parent) {
    if (kind == DialogKind::Question) {
        ask(text, caption, parent);
        return;
    }
    if (kind == DialogKind::Input || kind == DialogKind::Password) {
        input(caption, text, {}, kind == DialogKind::Password, parent);
        return;
    }
    if (dialogAnswerer()) {
        dialogAnswerer()(ShownDialog{kind, caption, text, {}});
        return;
    }
    QMessageBox box(messageIcon(kind), caption, displayText(text), QMessageBox::Ok, dialogParent(parent));
    box.setStyleSheet(QLatin1String(kReadableBox));
    box.exec();
}

void Dialogs::info(const QString& text, const QString& caption, QWidget* parent) {
    show(DialogKind::Information, text, caption, parent);
}

void Dialogs::warn(const QString& text, const QString& caption, QWidget* parent) {
    show(DialogKind::Warning, text, caption, parent);
}

void Dialogs::error(const QString& text, const QString& caption, QWidget* parent) {
    show(DialogKind::Error, text, caption, parent);
}

QString Dialogs::errorText(const db::DbError& e) {
    // Two workstations on the same rows: the server's text would only confuse (and is English).
    if (e.lockConflict()) return db::LockConflictMessage();
    // The server gone or out of reach: its text is English and says nothing the user can act on.
    if (e.connectionLost()) return db::ConnectionLostMessage(e);
    struct Known {
        int code;
        const char* text;
    };
    static const Known known[] = {
        {1062, "Já existe um registro com este código."},  // duplicate key
        {1586, "Já existe um registro com este código."},  // duplicate key (with the key's name)
        {1406, "O texto digitado é maior do que o campo permite."},
        {1264, "Um valor digitado está fora dos limites permitidos."},
        {1048, "Existe um campo obrigatório sem valor."},
        {1451, "Este registro não pode ser excluído: outros registros dependem dele."},
        {1452, "O código informado não existe no cadastro de origem."},
    };
    bool ok = false;
    const int code = e.nativeCode().trimmed().toInt(&ok);
    if (ok)
        for (const Known& k : known)
            if (k.code == code)
                return QString::fromUtf8(k.text) + QStringLiteral("\r\rDetalhe para o suporte: ") + e.message();
    return e.message();
}

void Dialogs::dbError(const db::DbError& e, QWidget* parent) {
    show(DialogKind::Error, errorText(e), attention(), parent);
}

bool Dialogs::ask(const QString& text, const QString& caption, QWidget* parent, bool defaultYes) {
    if (dialogAnswerer()) return dialogAnswerer()(ShownDialog{DialogKind::Question, caption, text, {}}).yes;
    QMessageBox box(QMessageBox::Question, caption, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    dialogParent(parent));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setStyleSheet(QLatin1String(kReadableBox));
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> Dialogs::input(const QString& caption, const QString& prompt, const QString& value,
                                      bool password, QWidget* parent) {
    if (dialogAnswerer()) {
        const DialogAnswer a =
            dialogAnswerer()(ShownDialog{password ? DialogKind::Password : DialogKind::Input, caption, prompt, value});
        if (!a.yes) return std::nullopt;
        return a.text;
    }
    QInputDialog dialog(dialogParent(parent));
    dialog.setStyleSheet(QLatin1String(kReadableBox));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(displayText(prompt));
    dialog.setTextValue(value);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // Wide enough for its caption on the title bar, beside the window's icon and buttons. The box's
    // layout sets its size from its contents, so the text box is what is widened.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins(11, 11, 11, 11);
        edit->setMinimumWidth(captionWidth(caption) - margins.left() - margins.right());
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

}  // namespace tessaly::ui
