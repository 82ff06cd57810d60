#include "students/enrolment/EnrolmentDocuments.h"

#include "core/Text.h"

#include <QStringList>

namespace tessaly::students {

const std::array<ChecklistItem, 6>& ChecklistItems() {
    static const std::array<ChecklistItem, 6> items{{{"Registro", "Registro"},
                                                     {"Transferencia", "Transferência"},
                                                     {"Foto", "Foto"},
                                                     {"CompEndereco", "Comprovantes de Endereço"},
                                                     {"PastaEscolar", "Pasta Escolar"},
                                                     {"DctoResponsavel", "Documentos do Responsável"}}};
    return items;
}

Checklist OpenChecklist(db::Database& db, qint64 codcli, int codmatricula, int anoLetivo) {
    // The unique key on student and year makes the second of two inserts a no-op.
    db.exec(QStringLiteral("insert ignore into documentos (CodCli, CodMatricula, AnoLetivo, Registro, Transferencia, "
                           "Foto, CompEndereco, PastaEscolar, DctoResponsavel) "
                           "values (:c, :m, :a, 'N', 'N', 'N', 'N', 'N', 'N')"),
            {{"c", codcli}, {"m", codmatricula}, {"a", anoLetivo}});
    const auto row = db.first(QStringLiteral("select * from documentos where CodCli = :c and AnoLetivo = :a"),
                              {{"c", codcli}, {"a", anoLetivo}});
    Checklist list;
    if (!row) return list;
    list.CodDocumento = row->value(QStringLiteral("CodDocumento")).toLongLong();
    for (std::size_t i = 0; i < ChecklistItems().size(); ++i)
        list.pending[i] = row->value(QString::fromLatin1(ChecklistItems()[i].column)).toString() == QLatin1String("S");
    return list;
}

void SaveChecklist(db::Database& db, const Checklist& checklist) {
    QStringList sets;
    db::Params params{{"cod", checklist.CodDocumento}};
    for (std::size_t i = 0; i < ChecklistItems().size(); ++i) {
        const QString column = QString::fromLatin1(ChecklistItems()[i].column);
        sets << QStringLiteral("%1 = :%2").arg(db::Identifier(column), column);
        params.insert(column, checklist.pending[i] ? QStringLiteral("S") : QStringLiteral("N"));
    }
    db.exec(QStringLiteral("update documentos set %1 where CodDocumento = :cod").arg(sets.join(QStringLiteral(", "))),
            params);
}

QList<db::Row> PendingDocumentRows(db::Database& db, int anoLetivo, std::optional<int> codturma) {
    db::Params params{{"ano", anoLetivo}};
    QString classPart;
    if (codturma) {
        classPart = QStringLiteral(" and m.codturma = :turma");
        params.insert(QStringLiteral("turma"), *codturma);
    }
    return db.rows(
        QStringLiteral("select t.codturmas, t.turma, c.codcli, c.cliente, d.Registro, d.Transferencia, d.Foto, "
                       "d.CompEndereco, d.PastaEscolar, d.DctoResponsavel "
                       "from documentos d join cadcliente c on c.codcli = d.CodCli "
                       "join cadmatricula m on m.codcli = d.CodCli and m.periodoletivo = d.AnoLetivo "
                       "join cadturmas t on t.codturmas = m.codturma "
                       "where d.AnoLetivo = :ano and t.codperiodoletivo = :ano%1 "
                       "and 'S' in (d.Registro, d.Transferencia, d.Foto, d.CompEndereco, d.PastaEscolar, "
                       "d.DctoResponsavel) "
                       "order by t.grauhistorico, t.seriehistorico, t.turma, t.codturmas, c.cliente, m.codmatricula")
            .arg(classPart),
        params);
}

print::TextPage PendingDocumentsPage(const QList<db::Row>& rows, const QString& login, const QDateTime& printedAt,
                                     const QString& className) {
    print::TextPage page(66, 96, 6, 12);
    page.setTitle(QStringLiteral("Relatório de Documentos Pendentes"));
    page.setAccentRemoval(true);
    const print::TextStyle heading{12, print::Bold};
    const QString printedOn = printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const QString classLine = className.isEmpty() ? QStringLiteral("TODAS") : className;
    page.setPageHeader([=](print::TextPage& p) {
        p.text(1, 1, QStringLiteral("RELATÓRIO DE DOCUMENTOS PENDENTES"), heading);
        p.text(2, 1, QStringLiteral("DATA DO RELATÓRIO: ") + printedOn, heading);
        p.text(3, 1, QStringLiteral("USUÁRIO..........: ") + login, heading);
        p.text(4, 1, QStringLiteral("TURMA............: ") + classLine, heading);
        p.text(5, 1, ReportSeparator());
    });
    page.setBody(6, 66);
    const print::TextStyle body{17};
    auto flag = [](const db::Row& r, const char* column) {
        return r.value(QString::fromLatin1(column)).toString() == QLatin1String("S") ? QStringLiteral("S")
                                                                                       : QStringLiteral("N");
    };
    // The labels of every block, without their accents once for the whole list.
    const QString registro = QStringLiteral("REGISTRO...............: ");
    const QString endereco = print::TextPage::withoutAccents(QStringLiteral("COMPROVANTE DE ENDEREÇO: "));
    const QString pasta = QStringLiteral("PASTA ESCOLAR..........: ");
    const QString transferencia = print::TextPage::withoutAccents(QStringLiteral("TRANSFERÊNCIA..........: "));
    const QString foto = QStringLiteral("FOTO...................: ");
    const QString responsavel = QStringLiteral("DOCUMENTOS RESPONSAVEL.: ");
    qint64 currentClass = -1;
    for (const db::Row& r : rows) {
        const QString turma = r.value(QStringLiteral("turma")).toString();
        if (r.value(QStringLiteral("codturmas")).toLongLong() != currentClass) {
            currentClass = r.value(QStringLiteral("codturmas")).toLongLong();
            page.text(page.nextLine(), 1, turma, heading);
            page.setLine(page.line() + 1);  // two lines down; past the last line the next one opens a page
        }
        int line = page.nextLine();
        page.text(line, 1, QString::number(r.value(QStringLiteral("codcli")).toLongLong()).rightJustified(5, QLatin1Char('0')),
                  body);
        page.text(line, 10, r.value(QStringLiteral("cliente")).toString().left(39), body);
        page.text(line, 50, turma, body);
        line = page.nextLine();
        page.text(line, 1, registro + flag(r, "Registro"), body);
        page.text(line, 25, endereco + flag(r, "CompEndereco"), body);
        page.text(line, 50, pasta + flag(r, "PastaEscolar"), body);
        line = page.nextLine();
        page.text(line, 1, transferencia + flag(r, "Transferencia"), body);
        page.text(line, 25, foto + flag(r, "Foto"), body);
        page.text(line, 50, responsavel + flag(r, "DctoResponsavel"), body);
        page.setLine(page.line() + 1);
    }
    if (page.pageCount() == 0) page.newPage();
    return page;
}

}  // namespace tessaly::students
