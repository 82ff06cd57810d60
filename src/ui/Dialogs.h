#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace tessaly::db {
class DbError;
}

namespace tessaly::ui {

// What a box shows. Every message box, question and input box of the program goes through
// Dialogs, so tests can answer them (ScriptedDialogs) and check what was shown.
enum class DialogKind {
    Information,  // information icon, OK
    Warning,      // warning icon, OK
    Error,        // critical icon, OK
    Question,     // question icon, Yes/No
    Input,        // input box (text)
    Password,     // input box with the typed characters masked
    OpenFile,     // the file dialog, choosing a file to read
    SaveFile,     // the file dialog, choosing a file to write
    Print,        // the print dialog, choosing the printer and the pages
};

struct ShownDialog {
    DialogKind kind = DialogKind::Information;
    QString caption;
    QString text;     // as given by the caller ("\r" not yet turned into line breaks); file dialogs: the filter;
                      // the print dialog: the pages offered ("1-3")
    QString value;    // input boxes: the value offered; file dialogs: the folder or file proposed; the
                      // print dialog: the printer proposed
    QString details;  // message boxes: what "Mostrar detalhes..." shows (empty: no such button)
};

// The answer a scripted answerer gives: `yes` for questions (and OK/Cancel of input
// boxes, file dialogs and the print dialog), `text` for input boxes (and the path chosen in a file
// dialog).
struct DialogAnswer {
    bool yes = true;
    QString text;
};

// A question over a list the user must see whole before answering: `text` above the rows, which stand
// under their column titles (the columns in `amounts` aligned to the right), `footer` below them and
// `question` last. The rows scroll when they do not fit the screen.
struct TableQuestion {
    QString caption;
    QString text;
    QStringList headers;
    QList<QStringList> rows;
    QList<int> amounts;
    QString footer;
    QString question;
    // The whole as one text: what a scripted answerer is shown, and what the box offers tests
    // (property "dialogText"). The rows one a line, their cells joined by " | ", the titles first.
    QString plainText() const;
};

class Dialogs {
public:
    // Captions used by the program.
    static QString attention();    // "Atenção"
    static QString information();  // "Informação"
    static QString question();     // "Pergunta"
    // A save whose row another workstation deleted between the window's read and its write:
    // "O registro foi excluído por outro usuário."
    static QString deletedMeanwhile();

    // Message boxes. "\r" in the text breaks the line. `parent` null: the active window.
    // `details`: the server's or a driver's own words that the Portuguese text stands for, kept for
    // support behind the box's "Mostrar detalhes..." button, shown only when asked (and written to
    // standard error).
    static void info(const QString& text, const QString& caption = information(), QWidget* parent = nullptr,
                     const QString& details = {});
    static void warn(const QString& text, const QString& caption = attention(), QWidget* parent = nullptr,
                     const QString& details = {});
    static void error(const QString& text, const QString& caption = attention(), QWidget* parent = nullptr,
                      const QString& details = {});
    // A failed statement, caption "Atenção", critical icon: errorText(), with the server's words
    // (db::ServerWords) in the box's details.
    static void dbError(const db::DbError& e, QWidget* parent = nullptr);
    // A statement the user typed himself (the SQL command window, the administrator's alone): a
    // refusal reads in the server's own words with its number (db::ServerWords), since they are the
    // answer he needs; a lost connection and the program's own refusals as dbError() tells them.
    static void serverError(const db::DbError& e, QWidget* parent = nullptr);
    // What a failed statement tells the user, always in Portuguese: a lock conflict with another
    // workstation (deadlock, lock wait timeout) db::LockConflictMessage(); a lost connection
    // db::ConnectionLostMessage(); the program's own text (db::DbError::serverText() false) as it
    // stands; a refusal of the server a sentence chosen by its number (a key that exists already, a
    // text too long, a table the database does not have yet, no permission...), or a general one,
    // with "(erro N)" for support. The server's own words go to the box's details, never to its text.
    // The text is db::UserText()'s, which services use where no window shows it.
    static QString errorText(const db::DbError& e);
    static void show(DialogKind kind, const QString& text, const QString& caption, QWidget* parent = nullptr,
                     const QString& details = {});

    // Yes/No question, question icon; true on Yes. `defaultYes` picks the button Enter presses.
    static bool ask(const QString& text, const QString& caption = question(), QWidget* parent = nullptr,
                    bool defaultYes = true);

    // The question over its rows, question icon, "Sim" (pressed by Enter) and "Não" (Esc); true on Yes.
    static bool ask(const TableQuestion& question, QWidget* parent = nullptr);

    // Input box: the text typed, or nothing when cancelled. `password` masks the characters.
    static std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value = {},
                                        bool password = false, QWidget* parent = nullptr);

    // Qt's file dialog, as a box of this road (only keys pressed once it shows reach it): the file
    // chosen, or nothing when cancelled. `folder` is where it opens; `filter` as QFileDialog takes it
    // ("JPG (*.jpg *.jpeg)").
    static std::optional<QString> openFile(const QString& caption, const QString& folder = {},
                                           const QString& filter = {}, QWidget* parent = nullptr);
    // Several files (none when cancelled).
    static QStringList openFiles(const QString& caption, const QString& folder = {}, const QString& filter = {},
                                 QWidget* parent = nullptr);
    // The file to write, `proposed` offered (its folder and name); `suffix` ("pdf") is added to a name
    // chosen without it. A file that exists already is asked about here ("... já existe. Deseja
    // substituí-lo?", "Não" pressed by Enter), and No goes back to the file dialog.
    static std::optional<QString> saveFile(const QString& caption, const QString& proposed, const QString& filter = {},
                                           const QString& suffix = {}, QWidget* parent = nullptr);
    // "O arquivo \"relatorio.pdf\" já existe. Deseja substituí-lo?"
    static QString replaceQuestion(const QString& path);

    // Qt's print dialog over `printer`, pages `firstPage` to `lastPage` offered, as a box of this road
    // (only keys pressed once it shows reach it): true when the user prints, `printer` then set as the
    // dialog left it (the printer, the pages, the copies); false when cancelled. A scripted answerer
    // answers it (`yes`: printed on the printer as it stands, the default one).
    static bool choosePrinter(QPrinter& printer, int firstPage, int lastPage, QWidget* parent = nullptr);

    // Qt's own boxes and dialogs, as they show (a message box that a file or print dialog raises, the
    // file, print and page dialogs themselves, a dialog that a box of this road opens over itself such as
    // the printer's properties): boxes of this road too. Keys typed before one showed go
    // to nobody, and a scripted answerer answers its message boxes. The program's event filter calls
    // this for every modal dialog it sees shown; true when `dialog` is one of Qt's.
    static bool takeQtDialog(QDialog* dialog);

    // Test hook: when set, no box is shown; the answerer sees what would have been shown and answers.
    using Answerer = std::function<DialogAnswer(const ShownDialog&)>;
    static void setAnswerer(Answerer answerer);
    static bool hasAnswerer();

    // "\r" and "\r\n" as line breaks.
    static QString displayText(const QString& text);
};

}  // namespace tessaly::ui
