#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/PageReport.h"
#include "print/TextPage.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

namespace tessaly::receivables {

// One stub of a booklet: an open title in a currency of kind "CN".
struct StubRow {
    qint64 codcli = 0;
    QString cliente;
    qint64 codrec = 0;
    qint64 numped = 0;
    QString parcela;
    QDate dtvencimento;
    Money vlliq;
    QString descricao;  // the course
    QString turno;
};

// The school's heading on the stubs.
struct StubCompany {
    QString fantasia;
    QString endereco;
    QString bairro;
    QString cidade;
    QString uf;
    QString telefone;
    QImage logo;  // FotoEmpresa
    QString mensagem;
    QImage foto;  // the logo file of the photo folder (cadempresa.logotipo), drawn by the page reports
};

// The message lines of stub page B.
struct StubMessages {
    Money discount;            // the booklet's enrolment's VlDescontado
    bool alternative = false;  // CarneMensagensAlternativas
};

// The open booklet-currency titles of one order, by due date, with the course of the order's item
// (pedidoitens.codcurso) and the shift of the titles' enrolment. One statement.
QList<StubRow> BookletStubRows(db::Database& db, qint64 numped);
// The open booklet-currency titles of one student's unified booklet (`CodUni`), by due date; when
// the student's open titles belong to none, his own open titles and CodUni 0. Two statements.
struct UnifiedStubRows {
    int CodUni = 0;
    QList<StubRow> rows;
};
UnifiedStubRows UnifiedBookletRows(db::Database& db, qint64 codcli);
StubCompany ReadStubCompany(db::Database& db);
// The discount of the booklet's own enrolment (the titles' codmatricula); the student's latest
// enrolment only when the titles carry none. The alternative-messages setting.
StubMessages ReadStubMessages(db::Database& db, qint64 numped);

// Stub page A: 66 × 96 at 6 lpi, three stubs per title side by side (columns 10, 40, 70), four
// titles per page, the value left to be written by hand; accents removed.
print::TextPage StubPageA(const StubCompany& company, const QList<StubRow>& rows);
// Stub page B: 88 × 98 at 8 lpi, the school's stub at column 10 and the family's at 53, each with
// the logo, four titles per page, the message lines; accents removed.
print::TextPage StubPageB(const StubCompany& company, const QList<StubRow>& rows, const StubMessages& messages);

// The unified leaves: 24 × 96 at 6 lpi, one leaf per instalment label of the unified booklet, one
// line per title (eight a leaf; more go on to a further leaf) and, on the instalment's last leaf,
// the foot with the student code, the total, the two-digit instalment number and the due date;
// accents removed.
print::TextPage UnifiedLeaves(const QList<StubRow>& rows);
// A student outside any unified booklet: one such leaf per title.
print::TextPage StudentLeaves(const QList<StubRow>& rows);
// The two-digit number of an instalment label: the number before "/" ("3/12" gives "03").
QString InstalmentNumber(const QString& parcela);

// The discount line of the inkjet report printed after a booklet is generated (`VlDecontado`).
QString InkjetDiscountLine(const StubMessages& messages);
// The page reports: A4, four titles a page, each with two identical stubs. With values the value
// and the two message lines (`VlDecontado`, `Mensagem`) print; without, the value is a line to
// write on and there are no messages.
print::PageReport BookletPageReport(const StubCompany& company, const QList<StubRow>& rows, bool withValues,
                                    const QString& VlDecontado = {}, const QString& Mensagem = {});

}  // namespace tessaly::receivables
