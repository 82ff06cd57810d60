#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"
#include "grades/GradeRules.h"
#include "print/PageReport.h"
#include "shell/SchoolSettings.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace tessaly::grades::prints {

// One line of the grade map or the bimester grade list: a student and a discipline (report-card or
// transcript discipline). Grades rounded by the server to the grade decimals.
struct MapRow {
    QString disciplina;
    int codnota = 0;
    int codcli = 0;
    std::optional<Fixed4> m1, m2, m3, m4, media, recuperacao;  // null columns stay empty
    QString cliente;
    int numchamada = 0;
    int codmatricula = 0;
    int codperiodo = 0;
    QString situacao;
    Fixed4 soma;  // points
};

struct MapRequest {
    int year = 0;
    int codturma = 0;
    QString peso2 = QStringLiteral("N");
    int seriehistorico = 0;
    bool reportCardDisciplines = true;  // "Mostrar com as disciplinas do boletim?"
    bool recoveryOnly = false;          // the hub's recovery button reads "Mostrar Todos os Alunos"
};

// The points term of weight-2 classes: the fourth bimester counts once more when the prize deadline
// has passed or is empty, never while it is today or later.
bool FourthBimesterCountsTwice(const GradeParameters& p, const QDate& today);

// The map rows of the class and year (one statement): report-card disciplines with every row whose four
// bimester averages are all zero left out, or transcript disciplines averaged into one line each (and,
// for a ninth-series weight-2 class with the science group on, the science disciplines as one line
// "CIÊNCIAS"); by roll-call number, then report-card order.
QList<MapRow> LoadGradeMap(db::Database& db, const MapRequest& request, const GradeParameters& p,
                           const shell::SchoolSettings& school, const QDate& today);

// The bimester grade list: for bimester k (1..4) its three notes as m1..m3, its average as m4, with the
// annual average, the recovery and the points. One statement.
QList<MapRow> LoadBimesterList(db::Database& db, int year, int codturma, int bimester);

// How a map shows its grades: the bimester averages and the recovery with the grade mask of
// `QtDigNotas` (1: one decimal), the final average always with two decimals.
struct MapGradeFormat {
    int bimesterDigits = 2;
    int finalDigits = 2;
};
MapGradeFormat ApplyMapGradeFormat(const GradeParameters& p);

// The school's lines at the top of the graded layouts.
struct SchoolHeader {
    QString fantasia, address, phone, mensagem;
    QImage picture;
    static SchoolHeader read(db::Database& db);
};

enum class MapLayout { WithFinal, WithoutFinal };
// "Mapa das Notas": each student on a page of its own with its disciplines; "Pontos" stays empty.
std::unique_ptr<print::PageReport> GradeMapReport(const QList<MapRow>& rows, MapLayout layout, const QString& turma,
                                                  const QString& turno, const MapGradeFormat& format,
                                                  const SchoolHeader& school, const QDate& issued);
// "Relação de Notas" of one bimester ("2º Bimestre").
std::unique_ptr<print::PageReport> GradeListReport(const QList<MapRow>& rows, const QString& bimestre,
                                                   const QString& turma, const QString& turno,
                                                   const MapGradeFormat& format, const SchoolHeader& school,
                                                   const QDate& issued);

// "Bloco de Notas": the disciplines in which the student has a grade row of the class and year, in
// report-card order.
QList<QString> SheetDisciplines(db::Database& db, int codcli, int year, int codturma);
struct SheetStudent {
    int numchamada = 0;
    QString cliente;
};
// One blank grade sheet of a discipline listing the students.
std::unique_ptr<print::PageReport> GradeSheetReport(const QList<SheetStudent>& students, const QString& turma,
                                                    const QString& turno, const QString& disciplina, int year,
                                                    const SchoolHeader& school);

}  // namespace tessaly::grades::prints
