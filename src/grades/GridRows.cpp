/*
 * Defines the column layouts of the class grade grids and turns what a user typed into the writes
 * of a class save. Typed text is checked by ParseTypedGrade and ParseTypedWord. On save,
 * SaveGradeGrid keeps only the rows with typed cells and passes them to SaveClassGrades, whose
 * callback calls MergeGridRow on each row as stored now. MergeGridRow rebuilds the row from the
 * database and stops on a concurrent change. It overlays the typed values, lets ComputeGridRow
 * work out averages, points and words, and returns only the cells that differ from storage. Note
 * and bimester indices are 1-based throughout.
 */
#include "grades/GridRows.h"

#include "grades/GradeWords.h"

namespace tessaly::grades {

namespace {

// The names of the note and average columns, made once: a class's save asks for them for every cell of
// every row.
const QString& NoteColumn(int note, int bimester) {
    // Built on the first call: names[i][k] is note i+1 of bimester k+1, so NoteColumn(2, 3)
    // returns "n2b3"; at() throws std::out_of_range for a note outside 1..3 or a bimester outside
    // 1..4.
    static const auto names = [] {
        std::array<std::array<QString, 4>, 3> out;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) out[i][k] = QStringLiteral("n%1b%2").arg(i + 1).arg(k + 1);
        return out;
    }();
    return names.at(note - 1).at(bimester - 1);
}
const QString& AverageColumn(int bimester) {
    static const std::array<QString, 4> names{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3"),
                                              QStringLiteral("m4")};
    // AverageColumn(3) returns "m3"; a bimester outside 1..4 throws std::out_of_range.
    return names.at(bimester - 1);
}
QString BimesterTitle(int bimester) { return QStringLiteral("%1º BIMESTRE").arg(bimester); }

// One shared key for the points cell, used by both layouts and by ComputeGridRow when it inserts
// the points.
const QString kPoints = QStringLiteral("pontos");

// A grade cell: nullopt when empty.
MaybeGrade MaybeGradeOf(const QMap<QString, CellValue>& row, const QString& column) {
    const CellValue v = row.value(column);
    // Only a cell holding a Fixed4 counts as a grade: a null cell or one holding text reads as no
    // grade, never as 0.
    return v.metaType() == QMetaType::fromType<Fixed4>() ? MaybeGrade(v.value<Fixed4>()) : std::nullopt;
}

QString WordOf(const QMap<QString, CellValue>& row, const QString& column) { return row.value(column).toString(); }

}  // namespace

QList<GridColumn> ThreeNoteColumns() {
    QList<GridColumn> c{{QStringLiteral("Nº CHAMADA/ALUNO"), 200, QStringLiteral("aluno"), CellKind::Label}};
    // Each bimester contributes its three notes, then its computed average; with k = 2 the group
    // is n1b2, n2b2, n3b2, m2, then r1.
    for (int k = 1; k <= 4; ++k) {
        for (int i = 1; i <= 3; ++i)
            c << GridColumn{QStringLiteral("NOTA %1").arg(i), 50, NoteColumn(i, k), CellKind::Note, k};
        c << GridColumn{BimesterTitle(k), 95, AverageColumn(k), CellKind::Computed, k};
        // Only after bimester 2, so the first-semester recovery sits between the second and third
        // bimester groups.
        if (k == 2) c << GridColumn{QStringLiteral("REC. 1ºSEM."), 95, QStringLiteral("r1"), CellKind::Recovery, 2};
    }
    // The keys codcli and codnota are Hidden with width 0, so they travel in each row without
    // being seen; here the points follow the final recovery, unlike AverageColumns.
    c << GridColumn{QStringLiteral("MÉDIA ANUAL"), 50, QStringLiteral("media"), CellKind::Computed}
      << GridColumn{QStringLiteral("CODIGO"), 0, QStringLiteral("codcli"), CellKind::Hidden}
      << GridColumn{QStringLiteral("COD NOTA"), 0, QStringLiteral("codnota"), CellKind::Hidden}
      << GridColumn{QStringLiteral("RECUPERAÇÃO"), 95, QStringLiteral("recuperacao"), CellKind::Recovery}
      << GridColumn{QStringLiteral("PONTUAÇÃO"), 50, kPoints, CellKind::Computed}
      << GridColumn{QStringLiteral("SITUAÇÃO"), 130, QStringLiteral("situacao"), CellKind::Word}
      << GridColumn{QStringLiteral("PRÊMIO"), 150, QStringLiteral("premio"), CellKind::Word};
    return c;
}

QList<GridColumn> AverageColumns() {
    QList<GridColumn> c{{QStringLiteral("Nº CHAMADA/ALUNO"), 200, QStringLiteral("aluno"), CellKind::Label}};
    // In average entry the four bimester averages are typed (Note), not computed, and there are no
    // note or r1 columns.
    for (int k = 1; k <= 4; ++k) c << GridColumn{BimesterTitle(k), 50, AverageColumn(k), CellKind::Note, k};
    c << GridColumn{QStringLiteral("MÉDIA ANUAL"), 95, QStringLiteral("media"), CellKind::Computed}
      << GridColumn{QStringLiteral("PONTUAÇÃO"), 95, kPoints, CellKind::Computed}
      << GridColumn{QStringLiteral("CODIGO"), 0, QStringLiteral("codcli"), CellKind::Hidden}
      << GridColumn{QStringLiteral("COD NOTA"), 0, QStringLiteral("codnota"), CellKind::Hidden}
      << GridColumn{QStringLiteral("RECUPERAÇÃO"), 95, QStringLiteral("recuperacao"), CellKind::Recovery}
      << GridColumn{QStringLiteral("SITUAÇÃO"), 130, QStringLiteral("situacao"), CellKind::Word}
      << GridColumn{QStringLiteral("PRÊMIO"), 130, QStringLiteral("premio"), CellKind::Word};
    return c;
}

QList<GridColumn> ClassViewColumns() {
    // Only Label and Computed kinds, so nothing in the class view is typed.
    QList<GridColumn> c{{QStringLiteral("Núm. Chamada"), 90, QStringLiteral("numchamada"), CellKind::Label},
                        {QStringLiteral("Aluno(a)"), 300, QStringLiteral("cliente"), CellKind::Label}};
    for (int k = 1; k <= 4; ++k)
        c << GridColumn{QStringLiteral("%1º Bimestre").arg(k), 90, AverageColumn(k), CellKind::Computed, k};
    c << GridColumn{QStringLiteral("Média Final"), 90, QStringLiteral("media"), CellKind::Computed};
    return c;
}

bool IsGradeCell(CellKind kind) {
    // These three kinds hold Fixed4 values; Label, Word and Hidden hold text or keys.
    return kind == CellKind::Note || kind == CellKind::Recovery || kind == CellKind::Computed;
}

bool SameCell(const CellValue& a, const CellValue& b) {
    const bool aGrade = a.metaType() == QMetaType::fromType<Fixed4>();
    const bool bGrade = b.metaType() == QMetaType::fromType<Fixed4>();
    // If either side is a grade, both must be grades of equal value: a Fixed4 of 0 never matches
    // an empty or text cell.
    if (aGrade || bGrade) return aGrade && bGrade && a.value<Fixed4>() == b.value<Fixed4>();
    const QString as = a.toString().trimmed(), bs = b.toString().trimmed();
    // Blank after trimming equals only blank, so a null cell matches a cell holding spaces.
    if (as.isEmpty() || bs.isEmpty()) return as.isEmpty() && bs.isEmpty();
    // Otherwise text compares as rule words: " aprovado" matches "APROVADO".
    return SameWord(as, bs);
}

CellValue StoredCell(const db::Row& row, const QString& column, CellKind kind) {
    const QVariant v = row.value(column);
    // A database NULL stays an empty cell instead of becoming 0; other grade values go through
    // Fixed4::fromVariant, and words are trimmed.
    if (IsGradeCell(kind)) return v.isNull() ? CellValue() : QVariant::fromValue(Fixed4::fromVariant(v));
    return v.isNull() ? CellValue() : CellValue(v.toString().trimmed());
}

TypedGrade ParseTypedGrade(const QString& text, NoteKind kind, EntryMode mode, const GradeParameters& p) {
    TypedGrade out;
    const QString t = text.trimmed();
    // Blank text returns the default TypedGrade: outcome Empty, no message.
    if (t.isEmpty()) return out;
    bool ok = false;
    const Fixed4 value = Fixed4::parse(t, &ok);
    if (!ok) {
        out.outcome = TypedGrade::NotANumber;
        out.message = QStringLiteral("\"%1\" não é uma nota válida. Digite um número, como 7,5.").arg(t);
        return out;
    }
    // Checked before the range, so a negative number is reported as Negative rather than by
    // CheckNoteRange.
    if (value.isNegative()) {
        out.outcome = TypedGrade::Negative;
        out.message = QStringLiteral("A nota não pode ser negativa.");
        return out;
    }
    const RangeCheck range = CheckNoteRange(value, kind, mode, p);
    if (range != RangeCheck::Ok) {
        // Every failed range check maps to AboveMaximum; the text comes from NoteRangeMessage for
        // the specific RangeCheck.
        out.outcome = TypedGrade::AboveMaximum;
        out.message = NoteRangeMessage(range, kind, mode);
        return out;
    }
    out.outcome = TypedGrade::Accepted;
    // The value the grid shows is the value that will be stored: rounded once, here.
    out.value = value.roundTo(p.storeDigits(mode));
    return out;
}

std::optional<QString> ParseTypedWord(const QString& text, EntryMode mode) {
    const QString t = text.trimmed();
    // Blank text returns an empty string, meaning no word, which differs from nullopt, meaning
    // text that is no rule word.
    if (t.isEmpty()) return QString();
    for (const QString& w : {words::Aprovado, words::Recuperacao, words::Reprovado, words::AvaliacaoFinal,
                             words::Transferido, words::Desistente, words::PassouPorPremio, words::NaoPassouPorPremio})
        if (SameWord(t, w)) return StoredWord(mode, w);
    return std::nullopt;
}

QMap<QString, CellValue> ComputeGridRow(const QMap<QString, CellValue>& row, const QMap<QString, CellValue>& stored,
                                        const GridContext& ctx, const QSet<QString>& handWords) {
    QMap<QString, CellValue> out;
    // A value is worked out again only when the user changed one of its terms: what he did not touch
    // stays as stored, and what he did comes from terms that are there, an empty grade never read as 0.
    std::array<MaybeGrade, 4> m, r, storedM, storedR;
    for (int k = 0; k < 4; ++k) {
        const QString average = AverageColumn(k + 1);
        storedM[k] = MaybeGradeOf(stored, average);
        m[k] = MaybeGradeOf(row, average);
        // In average entry the row's typed averages are the terms, and no average is put into the
        // result: they stay as typed in the row.
        if (ctx.mode != EntryMode::ThreeNotes) continue;
        std::array<MaybeGrade, 3> notes, storedNotes;
        for (int i = 0; i < 3; ++i) {
            notes[i] = MaybeGradeOf(row, NoteColumn(i + 1, k + 1));
            storedNotes[i] = MaybeGradeOf(stored, NoteColumn(i + 1, k + 1));
        }
        // While a counted note is missing the stored average stays: it may have been typed without notes.
        const MaybeGrade worked = notes != storedNotes ? BimesterAverageOfNotes(ctx.mode, notes, ctx.grading, ctx.parameters)
                                                       : std::nullopt;
        m[k] = worked ? worked : storedM[k];
        out.insert(average, m[k] ? QVariant::fromValue(*m[k]) : CellValue());
    }
    // Only r1 exists: the other recovery terms stay nullopt, as does every recovery term in
    // average entry.
    if (ctx.mode == EntryMode::ThreeNotes) {
        r[0] = MaybeGradeOf(row, QStringLiteral("r1"));
        storedR[0] = MaybeGradeOf(stored, QStringLiteral("r1"));
    }
    const MaybeGrade storedMedia = MaybeGradeOf(stored, QStringLiteral("media"));
    const MaybeGrade media = FollowAnnualAverage(AnnualAverageForm{ctx.mode, ctx.grading, ctx.parameters},
                                                 AnnualTerms{m, r}, AnnualTerms{storedM, storedR}, storedMedia);
    out.insert(QStringLiteral("media"), media ? QVariant::fromValue(*media) : CellValue());
    // Points follow from the bimester averages and the annual average just decided.
    const MaybeGrade points = ShownPoints(m, media);
    out.insert(kPoints, points ? QVariant::fromValue(*points) : CellValue());

    // The words start from the row as stored (or as typed by hand) and follow the rules whose terms changed.
    const QString storedSituacao = WordOf(stored, QStringLiteral("situacao"));
    const QString storedPremio = WordOf(stored, QStringLiteral("premio"));
    // A hand-typed word starts from the typed value; any other starts from storage, so a row value
    // the user did not type never feeds the rules.
    QString situacao = handWords.contains(QStringLiteral("situacao")) ? WordOf(row, QStringLiteral("situacao")) : storedSituacao;
    QString premio = handWords.contains(QStringLiteral("premio")) ? WordOf(row, QStringLiteral("premio")) : storedPremio;
    // take adopts a prize outcome only when it decided; an absent or undecided result leaves both
    // words as they were.
    auto take = [&](const std::optional<PrizeOutcome>& prize) {
        if (!prize || !prize->decided) return;
        situacao = prize->situacao;
        premio = prize->premio;
    };
    // When a rule's terms changed but some are missing, FollowWord adjusts each word for that kind
    // of change instead of a rule deciding.
    auto cannotDecide = [&](TermChange change) {
        situacao = FollowWord(situacao, change);
        premio = FollowWord(premio, change);
    };
    // The prize rule sums M1+M2+M3 and the fourth bimester's first note (three-note entry) or the points.
    std::array<MaybeGrade, 4> prizeTerms = m, storedPrizeTerms = storedM;
    if (ctx.mode == EntryMode::ThreeNotes) {
        prizeTerms[3] = MaybeGradeOf(row, NoteColumn(1, 4));
        storedPrizeTerms[3] = MaybeGradeOf(stored, NoteColumn(1, 4));
    }
    const TermChange prize = ChangeOf(prizeTerms != storedPrizeTerms);
    // The prize rule runs only when its terms changed and PrizeRuleOpen allows it for today's date
    // and the parameters.
    if (prize != TermChange::None && PrizeRuleOpen(ctx.mode, ctx.today, ctx.parameters)) {
        // All four terms must be present; with prizeTerms[3] empty, for example, the words go
        // through cannotDecide instead.
        if (prizeTerms[0] && prizeTerms[1] && prizeTerms[2] && prizeTerms[3])
            take(ApplyPrizeRule(ctx.mode,
                                // Three-note entry reads n1b4 (the fourth term), average entry the four averages.
                                PrizeInput{{*prizeTerms[0], *prizeTerms[1], *prizeTerms[2], *prizeTerms[3]},
                                           *prizeTerms[3], 4},
                                ctx.today, ctx.parameters));
        else
            cannotDecide(prize);
    }
    // This rule runs after the prize rule, so when both decide, its situation and prize replace
    // the prize rule's.
    const TermChange averages = ChangeOf(m != storedM);
    if (averages != TermChange::None && AnnualPointsRuleOpen(ctx.today, ctx.parameters)) {
        if (m[0] && m[1] && m[2] && m[3])
            take(ApplyAnnualPointsRule(CalcTotalPoints({*m[0], *m[1], *m[2], *m[3]}), ctx.today, ctx.parameters));
        else
            cannotDecide(averages);
    }
    // The situation follows the annual average the row will hold, its final recovery and its prize.
    const MaybeGrade recuperacao = MaybeGradeOf(row, QStringLiteral("recuperacao"));
    // The situation is worked out again when the annual average, the final recovery or the prize
    // word, possibly just set above, differs from storage.
    const TermChange situation = ChangeOf(media != storedMedia || recuperacao != MaybeGradeOf(stored, QStringLiteral("recuperacao")) ||
                                          !SameWord(premio, storedPremio));
    if (situation != TermChange::None) {
        // An empty final recovery is passed as Fixed4(); when the rule is undecided the situation
        // follows the change like the other words.
        const SituationOutcome s = ResolveSituation(
            ctx.mode, SituationInput{situacao, premio, media, recuperacao.value_or(Fixed4())}, ctx.today, ctx.year,
            ctx.parameters);
        situacao = s.undecided ? FollowWord(situacao, situation) : s.situacao;
    }
    // A word the rules did not change stays as the row holds it (its spelling, NULL); one they set is
    // stored the mode's way, and one they emptied is stored empty.
    auto word = [&](const QString& column, const QString& now, const QString& before) {
        // Hand-typed words are left out of the result, so MergeGridRow keeps the typed value in
        // the row.
        if (handWords.contains(column)) return;
        // Equal under SameWord keeps the stored cell itself, so a stored "Aprovado" is not
        // rewritten in another spelling.
        if (SameWord(now, before)) out.insert(column, stored.value(column));
        else out.insert(column, now.isEmpty() ? CellValue() : CellValue(StoredWord(ctx.mode, now)));
    };
    word(QStringLiteral("situacao"), situacao, storedSituacao);
    word(QStringLiteral("premio"), premio, storedPremio);
    return out;
}

// what() is a fixed English text; the text for the user comes from message().
GridConflict::GridConflict(QString s, QString c)
    : std::runtime_error("grade conflict"), student(std::move(s)), column(std::move(c)) {}

QString GridConflict::message() const {
    return QStringLiteral(
               "Outro usuário alterou \"%1\" do aluno %2 depois que esta tela foi aberta. Nada foi gravado: "
               "confira a nota e salve de novo.")
        .arg(column, student);
}

GradeChanges MergeGridRow(const QList<GridColumn>& columns, const db::Row& stored, const GridRowEdit& edit,
                          const GridContext& ctx) {
    // A row nobody typed in is not written: not its notes, not what the rules would derive from them.
    if (edit.typed.isEmpty()) return {};
    QMap<QString, CellValue> row;
    QMap<QString, CellKind> kinds;
    for (const GridColumn& c : columns) {
        // Labels, hidden keys and any column IsGradeColumn rejects are never loaded, so they are
        // never compared or written.
        if (c.kind == CellKind::Label || c.kind == CellKind::Hidden || !IsGradeColumn(c.column)) continue;
        kinds.insert(c.column, c.kind);
        row.insert(c.column, StoredCell(stored, c.column, c.kind));
    }
    // Three-note entry computes from notes the grid may not show: the stored ones count.
    if (ctx.mode == EntryMode::ThreeNotes)
        for (int k = 1; k <= 4; ++k)
            for (int i = 1; i <= 3; ++i) row.insert(NoteColumn(i, k), StoredCell(stored, NoteColumn(i, k), CellKind::Note));
    // Snapshot of the row as stored before any typed cell is laid over it; ComputeGridRow and the
    // final comparison both measure against it.
    const QMap<QString, CellValue> storedRow = row;
    QSet<QString> handWords;
    for (auto it = edit.typed.cbegin(); it != edit.typed.cend(); ++it) {
        const CellValue now = row.value(it.key());
        // The stored cell must still equal what the grid loaded, or already equal what was typed:
        // loaded 7, typed 8, stored now 9 is a conflict; stored now 8 is not.
        if (!SameCell(now, edit.loaded.value(it.key())) && !SameCell(now, it.value())) {
            QString title = it.key();
            // The message names the column by its layout title when there is one, else by its raw
            // key; with duplicate keys the last match wins.
            for (const GridColumn& c : columns)
                if (c.column == it.key()) title = c.title;
            throw GridConflict(edit.student, title);
        }
        row.insert(it.key(), it.value());
        // A typed Word cell is recorded so ComputeGridRow keeps it rather than applying the rules.
        if (kinds.value(it.key()) == CellKind::Word) handWords.insert(it.key());
    }
    // The derived values from the row as stored now plus what was typed; what the rules cannot work out
    // (an empty note, a missing average) stays as stored.
    const QMap<QString, CellValue> computed = ComputeGridRow(row, storedRow, ctx, handWords);
    // Only cells the row already holds are replaced; a computed key the row lacks is dropped.
    for (auto it = computed.cbegin(); it != computed.cend(); ++it)
        if (row.contains(it.key())) row.insert(it.key(), it.value());

    GradeChanges changes;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        // The row as stored, each cell read once above.
        const CellKind kind = kinds.value(it.key(), CellKind::Note);
        const auto read = storedRow.constFind(it.key());
        // A typed key not in the snapshot is read from the stored row now, so it is still compared
        // against storage.
        const CellValue before = read != storedRow.cend() ? *read : StoredCell(stored, it.key(), kind);
        const bool grade = kind != CellKind::Word;
        // Words compare exactly here: a word typed in another spelling is written as typed.
        const bool same = grade ? SameCell(before, it.value()) && before.isNull() == it.value().isNull()
                                : before.toString() == it.value().toString() && before.isNull() == it.value().isNull();
        // An empty cell is written as an invalid QVariant, a database NULL, whatever type it held.
        if (!same) changes.insert(it.key(), it.value().isNull() ? QVariant() : it.value());
    }
    return changes;
}

void SaveGradeGrid(db::Database& db, const QList<GridColumn>& columns, int codturma, int coddisciplina,
                   const QList<GridRowEdit>& rows, const GridContext& ctx) {
    Q_UNUSED(coddisciplina);
    // Only the rows the user typed in are read, locked and written.
    QList<int> codnotas;
    // byNota points into rows, so rows must outlive the save; with a repeated codnota the map
    // keeps the last row.
    QMap<int, const GridRowEdit*> byNota;
    for (const GridRowEdit& r : rows) {
        if (r.typed.isEmpty()) continue;
        codnotas << r.codnota;
        byNota.insert(r.codnota, &r);
    }
    // Nothing typed: SaveClassGrades is never called.
    if (codnotas.isEmpty()) return;
    // step is handed to SaveClassGrades and read after a database error to find the student being
    // written.
    ClassSaveStep step;
    try {
        SaveClassGrades(
            db, ctx.year, codturma, codnotas,
            [&](const db::Row& stored) {
                // Each stored row is matched back to its edit by codnota; the set of typed keys
                // goes along with the merged changes.
                const GridRowEdit& edit = *byNota.value(stored.value(QStringLiteral("codnota")).toInt());
                return GradeWrite{MergeGridRow(columns, stored, edit, ctx),
                                  QSet<QString>(edit.typed.keyBegin(), edit.typed.keyEnd()),
                                  AnnualAverageForm{ctx.mode, ctx.grading, ctx.parameters}};
            },
            ctx.parameters.gridDigits(), &step);
    } catch (const db::DbError& e) {
        // The last row matching the failing codnota or codcli gives the name; a zero step field
        // matches nothing, and with no match the student stays empty.
        QString student;
        for (const GridRowEdit& r : rows)
            if ((step.codnota && r.codnota == step.codnota) || (step.codcli && r.codcli == step.codcli))
                student = r.student;
        // Only db::DbError is translated here; a GridConflict from MergeGridRow propagates
        // unchanged.
        throw GridSaveError(student, db::UserText(e), db::ServerWords(e));
    }
}

GridSaveError::GridSaveError(QString s, QString c, QString w)
    : std::runtime_error("grade save failed"), student(std::move(s)), cause(std::move(c)), words(std::move(w)) {}

QString GridSaveError::message() const {
    // Without a student the message names no row.
    if (student.isEmpty()) return QStringLiteral("As notas não foram gravadas (nada foi alterado).\n%1").arg(cause);
    return QStringLiteral("As notas não foram gravadas (nada foi alterado): erro ao gravar o aluno %1.\n%2")
        .arg(student, cause);
}

}  // namespace tessaly::grades
