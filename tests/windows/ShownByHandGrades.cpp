// The grade windows of the table of windows that fill their boxes by hand: the per-student grade entry,
// the class grids, the concepts, the roll-call number, and the transcript's editors.
#include "ShownAsStored.h"

#include "grades/GradeGridWindow.h"
#include "grades/GradeStore.h"
#include "grades/TFrmManutencaoNotacao.h"
#include "grades/TfrmManutencaoNotas.h"
#include "grades/TfrmNotas.h"
#include "grades/TfrmRelDisciplinas.h"

#include <QCheckBox>
#include <QTableWidget>

namespace tessaly::test {

namespace {

// The grades of the class grids' first student: column -> (stored, shown with QtDigNotas' two decimals).
const QMap<QString, std::pair<QString, QString>>& GridGrades() {
    static const QMap<QString, std::pair<QString, QString>> grades{
        {"n1b4", {"6.00", "6,00"}},        {"n2b4", {"8.40", "8,40"}}, {"m1", {"7.30", "7,30"}},
        {"m2", {"7.20", "7,20"}},          {"m3", {"7.70", "7,70"}},   {"m4", {"6.55", "6,55"}},
        {"recuperacao", {"4.50", "4,50"}}, {"media", {"6.75", "6,75"}}};
    return grades;
}

// The first student's grade row as `filled` holds it, the `second` student's `empty` one (his code that of
// his enrolment and row), and the rest of both students' rows and transcript lines as the program adds them.
void StoreBothStudentsRows(db::Database& db, int year, const db::Row& filled, db::Row empty, int second) {
    StoreUnusualRow(db, "notas", Stored::NullOrEmpty, filled);
    empty.insert("codnota", second);
    empty.insert("codcli", second);
    empty.insert("codmatricula", second);
    StoreUnusualRow(db, "notas", Stored::NullOrEmpty, empty);
    for (const grades::StudentRef s : {grades::StudentRef{kStudent, kEnrolment}, grades::StudentRef{second, second}}) {
        grades::EnsureStudentGradeRows(db, year, kClass, s);
        grades::CheckTranscriptRows(db, year, kClass, s.codcli);
    }
}

// The hub's discipline chooser, when it opens: the first discipline chosen with Enter.
template <typename Arriving>
void ChooseTheDiscipline(ModalKeys& modal, const Arriving& arriving) {
    modal.window<grades::TfrmRelDisciplinas>([&arriving](grades::TfrmRelDisciplinas* chooser) {
        ASSERT_GT(chooser->lines()->rowCount(), 0) << "the chooser lists no discipline";
        arriving();
        PressKey(chooser, Qt::Key_Return);
        PressKey(chooser, Qt::Key_Escape);
    });
}

}  // namespace

QList<HandCase> ShownByHand::gradeWindows() {
    QList<HandCase> all;

    // ---- the per-student grade entry, from the hub through the discipline chooser; F3 and F2
    all << HandCase{
        "TfrmNotas",
        [this](db::Database& db) {
            gradeSchool();
            secondStudent(year());
            // Every bimester has begun: the window opens on the fourth.
            db.exec(
                "update cadparametos set UsaLancamentoPorAluno = 'S', QtDigNotas = 1, RecuperacaoSemestral = 'S', "
                "b1_inicio = :d, b2_inicio = :d, b3_inicio = :d, b4_inicio = :d",
                {{"d", QDate(year(), 1, 1)}});
            db::Row filled = gradeRow();
            const char* notes[4][3] = {{"7.50", "8.00", "6.50"},
                                       {"9.00", "5.50", "7.00"},
                                       {"4.50", "10.00", "8.50"},
                                       {"6.00", "8.40", "5.20"}};
            for (int k = 1; k <= 4; ++k) {
                for (int i = 1; i <= 3; ++i) filled.insert(QStringLiteral("n%1b%2").arg(i).arg(k), notes[k - 1][i - 1]);
                filled.insert(QStringLiteral("r%1").arg(k), QStringLiteral("%1.00").arg(k + 2));
            }
            filled.insert("m1", "7.30");
            filled.insert("m2", "7.20");
            filled.insert("m3", "7.70");
            filled.insert("m4", "6.50");
            filled.insert("recuperacao", "4.50");
            filled.insert("media", "6.75");
            StoreBothStudentsRows(db, year(), filled, gradeRow(), kSecond);
        },
        [](const auto& arriving, const auto& arrived) {
            auto hub = OpenWindow<grades::TfrmManutencaoNotas>();
            ASSERT_NO_FATAL_FAILURE(ClickRow(hub->studentView()));
            ModalKeys modal;
            ChooseTheDiscipline(modal, arriving);
            modal.window<grades::TfrmNotas>([&](grades::TfrmNotas* w) {
                arrived(w, 0);
                arriving();
                PressKey(w, Qt::Key_F3);
                arrived(w, 1);
                arriving();
                PressKey(w, Qt::Key_F2);
                arrived(w, 0);
                PressKey(w, Qt::Key_Escape);
            });
            PressKey(hub.get(), Qt::Key_Return);
            modal.expectDone();
            PressKey(hub.get(), Qt::Key_Escape);
        },
        [] {
            // The notes of the fourth bimester with QtDigNotas' one decimal, the annual average with two.
            const QMap<QString, QString> filled{{"edtN1", "6,0"},         {"edtN2", "8,4"}, {"edtN3", "5,2"},
                                                {"edtR1", "3,0"},         {"edtR2", "4,0"}, {"edtR3", "5,0"},
                                                {"edtR4", "6,0"},         {"edtM1", "7,3"}, {"edtM2", "7,2"},
                                                {"edtM3", "7,7"},         {"edtM4", "6,5"}, {"edtRecuperacao", "4,5"},
                                                {"lblMediaAnual", "6,75"}};
            QMap<QString, QString> empty;
            for (auto it = filled.constBegin(); it != filled.constEnd(); ++it) empty.insert(it.key(), QString());
            // Whose notes they are.
            QMap<QString, QString> first = filled;
            first.insert({{"lblAluno", "Aluno: ANA SOUZA"}, {"lblChamada", "Número da Chamada: 1"}});
            empty.insert({{"lblAluno", "Aluno: BRUNO LIMA"}, {"lblChamada", "Número da Chamada: 2"}});
            return QList<QMap<QString, QString>>{first, empty};
        },
        {"notas"}};

    // ---- the class grids, from the hub through the discipline chooser: both students at once. The three-note
    // grid shows the columns of the fourth bimester the class counts (two notes) and its average, the
    // average entry the four averages; both the recovery and the annual average. Each grade with QtDigNotas'
    // two decimals; the second student's row holds none.
    const struct {
        const char* window;
        const char* averages;  // UsaMediasBimestrais
        QStringList columns;
    } grids[] = {{"TfrmLancNotas2", "N", {"n1b4", "n2b4", "m4", "recuperacao", "media"}},
                 {"TfrmLancNotas", "S", {"m1", "m2", "m3", "m4", "recuperacao", "media"}}};
    for (const auto& g : grids) {
        const QString averages = QString::fromLatin1(g.averages);
        const QStringList columns = g.columns;
        all << HandCase{
            QString::fromLatin1(g.window),
            [this, averages](db::Database& db) {
                gradeSchool();
                secondStudent(year());
                db.exec(
                    "update cadparametos set UsaLancamentoPorAluno = 'N', UsaMediasBimestrais = :m, QtDigNotas = 2, "
                    "b1_inicio = :d, b2_inicio = :d, b3_inicio = :d, b4_inicio = :d",
                    {{"m", averages}, {"d", QDate(year(), 1, 1)}});
                db::Row filled = gradeRow();
                for (auto it = GridGrades().constBegin(); it != GridGrades().constEnd(); ++it)
                    filled.insert(it.key(), it.value().first);
                StoreBothStudentsRows(db, year(), filled, gradeRow(), kSecond);
            },
            [](const auto& arriving, const auto& arrived) {
                auto hub = OpenWindow<grades::TfrmManutencaoNotas>();
                ASSERT_NO_FATAL_FAILURE(ClickRow(hub->studentView()));
                ModalKeys modal;
                ChooseTheDiscipline(modal, arriving);
                modal.window<grades::GradeGridWindow>([&](grades::GradeGridWindow* w) {
                    arrived(w, 0);
                    if (w->isVisible() && w->exitButton()->isEnabled()) Click(w->exitButton());
                    ForceClose(w);
                });
                PressKey(hub.get(), Qt::Key_Return);
                modal.expectDone();
                PressKey(hub.get(), Qt::Key_Escape);
            },
            [columns] {
                QMap<QString, QString> cells;
                for (const QString& column : columns) {
                    cells.insert(QStringLiteral("grdNotas/0/") + column, GridGrades().value(column).second);
                    cells.insert(QStringLiteral("grdNotas/1/") + column, QString());
                }
                return QList<QMap<QString, QString>>{cells};
            },
            {"notas"}};
    }

    // ---- the concepts of a pre-school class, from the hub; F3 and F2. The window opens on the fourth bimester.
    all << HandCase{
        "TFrmManutencaoNotacao",
        [this](db::Database& db) {
            gradeSchool(true);
            secondStudent(year());
            db.exec("update cadparametos set b1_inicio = :d, b2_inicio = :d, b3_inicio = :d, b4_inicio = :d",
                    {{"d", QDate(year(), 1, 1)}});
            db.exec(
                "insert into notasconceito (codmatricula, codcli, codperiodo, conceito4b) values (:m, :c, :a, "
                "'Participa das atividades\r\ncom interesse'), (:m2, :c2, :a, null)",
                {{"m", kEnrolment}, {"c", kStudent}, {"m2", kSecond}, {"c2", kSecond}, {"a", year()}});
            for (const grades::StudentRef s :
                 {grades::StudentRef{kStudent, kEnrolment}, grades::StudentRef{kSecond, kSecond}})
                grades::EnsureStudentGradeRows(db, year(), kClass, s);
        },
        [](const auto& arriving, const auto& arrived) {
            auto hub = OpenWindow<grades::TfrmManutencaoNotas>();
            ASSERT_NO_FATAL_FAILURE(Click(hub->findChild<QCheckBox*>(QStringLiteral("chkInfantil"))));
            ASSERT_NO_FATAL_FAILURE(ClickRow(hub->studentView()));
            ModalKeys modal;
            modal.window<grades::TFrmManutencaoNotacao>([&](grades::TFrmManutencaoNotacao* w) {
                arrived(w, 0);
                arriving();
                PressKey(w, Qt::Key_F3);
                arrived(w, 1);
                arriving();
                PressKey(w, Qt::Key_F2);
                arrived(w, 0);
                PressKey(w, Qt::Key_Escape);
                ForceClose(w);
            });
            arriving();
            PressKey(hub.get(), Qt::Key_Return);
            modal.expectDone();
            PressKey(hub.get(), Qt::Key_Escape);
        },
        [] {
            return QList<QMap<QString, QString>>{
                {{"lblAluno", QStringLiteral("ANA SOUZA[%1]").arg(kStudent)},
                 {"mmConceito", "Participa das atividades\ncom interesse"}},
                {{"lblAluno", QStringLiteral("BRUNO LIMA[%1]").arg(kSecond)}, {"mmConceito", ""}}};
        },
        {"notasconceito"}};

    // ---- the hub's roll-call number of the student chosen in its list: "Mudar número da chamada"
    all << HandCase{
        "TfrmManutencaoNotas",
        [this](db::Database& db) {
            gradeSchool();
            secondStudent(year());
            db.exec("update cadmatricula set numchamada = null where codmatricula = :m", {{"m", kSecond}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto hub = OpenWindow<grades::TfrmManutencaoNotas>();
            const auto show = [&](int codmatricula, int row) {
                ASSERT_NO_FATAL_FAILURE(ClickListed(hub->studentView(), "codmatricula", codmatricula));
                ASSERT_NO_FATAL_FAILURE(MenuCommand(hub.get(), QStringLiteral("Mudar número da chamada"), arriving));
                arrived(hub.get(), row);
                PressKey(hub.get(), Qt::Key_Return);  // the number left as shown closes the panel
                ASSERT_TRUE(hub->studentView()->isEnabled()) << "the panel stayed open";
            };
            show(kEnrolment, 0);
            show(kSecond, 1);
            show(kEnrolment, 0);
            PressKey(hub.get(), Qt::Key_Escape);
        },
        [] {
            return QList<QMap<QString, QString>>{{{"lblAlunoChamada", "ANA SOUZA"}, {"edtNumChamada", "1"}},
                                                 {{"lblAlunoChamada", "BRUNO LIMA"}, {"edtNumChamada", ""}}};
        },
        {"cadmatricula"}};

    return all;
}

}  // namespace tessaly::test
