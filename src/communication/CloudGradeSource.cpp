#include "communication/GradesPush.h"

#include "communication/CloudConnection.h"
#include "core/Text.h"
#include "db/ManyRows.h"

#include <QAtomicInt>
#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>

namespace tessaly::communication {

// One part of the school: the classes of one or more class names, whole, or one range of their students;
// and the year's grade rows it holds, those that will not be sent among them, until it is read.
struct CloudGradePart {
    QVariantList classes;
    qint64 fromStudent = std::numeric_limits<qint32>::min();
    qint64 toStudent = std::numeric_limits<qint32>::max();
    qint64 rows = 0;
};

namespace {

using PartPlan = CloudGradePart;

const QDate& baseDate() {
    static const QDate d(1899, 12, 30);
    return d;
}

// The rows to send: one per student and discipline (the year's grade row of lowest code when there are
// several), of the students studying in the year whose family registered a device; from the grade rows
// `n`, with their class `t`, student `c` and discipline `d`. Every condition is read by key, row by row
// (ix_notas_aluno_disciplina tells a row of lowest code, an index read of the student's enrolments the
// rest), so a part of the school costs what its rows cost, never a pass over the whole school.
const char* const kRowsToSend =
    " from notas n"
    " join cadturmas t on t.codturmas = n.codturma"
    " join cadcliente c on c.codcli = n.codcli"
    " join caddisciplina d on d.coddisciplina = n.coddisciplina"
    " left join notas o on o.codcli = n.codcli and o.codperiodo = n.codperiodo"
    "  and o.coddisciplina = n.coddisciplina and o.codnota < n.codnota"
    " where n.codperiodo = :ano and o.codnota is null"
    // A value compared, not "exists": the server would otherwise read the year's enrolments whole for
    // each part.
    " and (select 1 from cadmatricula m where m.codcli = n.codcli and m.periodoletivo = :ano2"
    "      and m.status = 'cursando' limit 1) is not null"
    " and (length(trim(c.IMEIPai)) > 5 or length(trim(c.IMEIMae)) > 5 or length(trim(c.IMEIResponsavel)) > 5)";

db::Params YearParams(int year) { return {{QStringLiteral("ano"), year}, {QStringLiteral("ano2"), year}}; }

// A class name's rows cut into ranges of students of about `perRead` rows: each student's rows of the
// year in its classes counted (along ix_notas_turma_aluno, the index alone). The ranges follow one another
// from the least student code to the greatest.
void CutByStudents(db::Database& db, int year, int perRead, const QVariantList& classes, QList<PartPlan>& parts) {
    db::Params params{{QStringLiteral("ano"), year}};
    const QString in = db::BindList(classes, QStringLiteral("t"), params);
    QSqlQuery students = db.read(QStringLiteral("select n.codcli, count(*) from notas n where n.codturma in (%1)"
                                                " and n.codperiodo = :ano group by n.codcli order by n.codcli")
                                     .arg(in),
                                 params);
    PartPlan range;
    range.classes = classes;
    while (students.next()) {
        const qint64 student = students.value(0).toLongLong();
        const qint64 own = students.value(1).toLongLong();
        if (range.rows > 0 && range.rows + own > perRead) {
            range.toStudent = student - 1;
            parts << range;
            range.fromStudent = student;
            range.rows = 0;
        }
        range.rows += own;
    }
    range.toStudent = std::numeric_limits<qint32>::max();
    if (range.rows > 0) parts << range;
}

// The parts, in the order the rows go. The year's grade rows of each class counted (one read of
// ix_notas_turma_aluno alone, none of the conditions of kRowsToSend: the most each part can send), the class names
// ranked by the server, so classes whose names it orders as one stay together; classes joined into parts
// of about `perRead` rows; a class name with more than twice that read by ranges of its students.
QList<PartPlan> PlanParts(db::Database& db, int year, int perRead) {
    struct Group {
        QVariantList classes;
        qint64 rows = 0;
    };
    QList<Group> groups;
    QSqlQuery q = db.read(QStringLiteral("select t.codturmas, dense_rank() over (order by t.turma), count(*)"
                                         " from notas n join cadturmas t on t.codturmas = n.codturma"
                                         " where n.codperiodo = :ano group by t.codturmas, t.turma"
                                         " order by 2, t.codturmas"),
                          {{QStringLiteral("ano"), year}});
    qint64 rank = -1;
    while (q.next()) {
        if (q.value(1).toLongLong() != rank) groups << Group{};
        rank = q.value(1).toLongLong();
        groups.last().classes << q.value(0).toInt();
        groups.last().rows += q.value(2).toLongLong();
    }
    QList<PartPlan> parts;
    PartPlan open;
    const auto close = [&] {
        if (open.rows > 0) parts << open;
        open = PartPlan();
    };
    for (const Group& group : std::as_const(groups)) {
        if (group.rows > 2 * qint64(perRead)) {
            close();
            CutByStudents(db, year, perRead, group.classes, parts);
            continue;
        }
        if (open.rows > 0 && open.rows + group.rows > perRead) close();
        open.classes += group.classes;
        open.rows += group.rows;
    }
    close();
    return parts;
}

// The rows of one part, in the order they go.
QList<CloudGradeRow> ReadPart(db::Database& db, int year, const PartPlan& part) {
    db::Params params = YearParams(year);
    const QString in = db::BindList(part.classes, QStringLiteral("t"), params);
    params.insert(QStringLiteral("de"), part.fromStudent);
    params.insert(QStringLiteral("ate"), part.toStudent);
    QSqlQuery q = db.read(
        QStringLiteral("select c.IMEIPai, c.IMEIMae, c.IMEIResponsavel, c.codcli, c.cliente, d.disciplina,"
                       " n.m1, n.m2, n.m3, n.m4, n.media, n.premio, n.recuperacao, n.situacao, t.turma, t.turno,"
                       " n.codperiodo, d.ordemboletim") +
            QLatin1String(kRowsToSend) +
            QStringLiteral(" and n.codturma in (%1) and n.codcli between :de and :ate"
                           " order by t.turma, c.codcli, d.ordemboletim, d.coddisciplina")
                .arg(in),
        params);
    QList<CloudGradeRow> rows;
    rows.reserve(qsizetype(part.rows));
    // The rows of a student, a discipline or a class share one text of its name.
    QSet<QString> names;
    const auto shared = [&names](const QString& name) {
        const auto found = names.constFind(name);
        return found != names.cend() ? *found : *names.insert(name);
    };
    while (q.next()) {
        CloudGradeRow r;
        r.student = shared(StripAccents(q.value(4).toString()));
        r.discipline = shared(StripAccents(q.value(5).toString()));
        r.className = shared(StripAccents(q.value(14).toString()));
        r.values << q.value(0).toString() << q.value(1).toString() << q.value(2).toString() << q.value(3).toString()
                 << r.student << r.discipline;
        for (int i = 6; i <= 10; ++i) r.values << CloudGradeText(q.value(i));
        r.values << StripAccents(q.value(11).toString()) << CloudGradeText(q.value(12))
                 << StripAccents(q.value(13).toString()) << r.className
                 << StripAccents(q.value(15).toString()).toUpper() << DigitsOnly(q.value(16).toString())
                 << QVariant(q.value(17).toInt());
        rows << r;
    }
    return rows;
}

// The rows' values written ahead for the cloud by `writer`, in the place of the values.
void Write(const db::RowValueWriter& writer, QList<CloudGradeRow>& rows) {
    for (CloudGradeRow& row : rows) {
        row.written = writer.write(row.values);
        row.values = QVariantList();
    }
}

// Parts read but not taken yet, at most: what the reading holds beside the part being sent. Rows whose
// values are written ahead for the cloud (a sixth of the memory of their values) are read further
// ahead, as many as a statement the cloud takes in a second may hold or more: while the cloud takes it,
// the reading reads and writes the next one, so the next statement does not wait for the school.
constexpr int kPartsAhead = 4;
constexpr qsizetype kWrittenRowsAhead = 60000;

QAtomicInt g_readingConnections;

}  // namespace

// The reading on its own thread and connection, and what it hands to the source's.
struct CloudGradeSource::Reading {
    std::mutex mutex;
    std::condition_variable changed;
    bool readAhead = false;     // the parts may be read (start()); before it, only the count
    bool isPlanned = false;     // the parts are in `parts` and their rows in `total`
    bool noConnection = false;  // no connection of its own: the source reads on its own
    bool stopping = false;
    bool finished = false;
    std::exception_ptr failure;
    QList<PartPlan> parts;
    // The rows of the parts read, and the most the others hold: exact once every part is read.
    qint64 total = 0;
    std::deque<QList<CloudGradeRow>> ready;
    qsizetype readyRows = 0;
    std::optional<db::RowValueWriter> writer;
    qsizetype taken = 0;  // parts the source has taken
    std::unique_ptr<QThread> thread;

    Reading(const db::ConnectionSettings& settings, int year, int perRead) {
        thread.reset(QThread::create([this, settings, year, perRead] { run(settings, year, perRead); }));
        thread->start();
    }
    ~Reading() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread->wait();
    }

    void run(const db::ConnectionSettings& settings, int year, int perRead) {
        try {
            db::Database own(QStringLiteral("tessaly_cloud_grades_%1").arg(g_readingConnections.fetchAndAddRelaxed(1)));
            if (!own.open(settings)) {
                tell([this] { noConnection = true; });
                return;
            }
            // One picture of the school for the count and every part: the first read takes it.
            own.exec(QStringLiteral("set session transaction isolation level repeatable read"));
            own.exec(QStringLiteral("set transaction read only"));
            db::Transaction picture(own);
            const QList<PartPlan> plan = PlanParts(own, year, perRead);
            tell([&] { planned(plan); });
            for (const PartPlan& part : plan) {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [this] { return stopping || (readAhead && mayReadAhead()); });
                    if (stopping) break;
                }
                QList<CloudGradeRow> rows = ReadPart(own, year, part);
                std::optional<db::RowValueWriter> writing;
                tell([&] { writing = writer; });
                if (writing) Write(*writing, rows);
                tell([&] {
                    total += rows.size() - part.rows;
                    readyRows += rows.size();
                    ready.push_back(std::move(rows));
                });
            }
        } catch (...) {
            const std::exception_ptr caught = std::current_exception();
            tell([&] { failure = caught; });
        }
        tell([this] { finished = true; });
    }

    // Whether another part may be read ahead (under the lock).
    bool mayReadAhead() const {
        if (ready.empty()) return true;
        return writer ? readyRows < kWrittenRowsAhead : ready.size() < size_t(kPartsAhead);
    }

    // The parts to read (under the lock).
    void planned(const QList<PartPlan>& plan) {
        parts = plan;
        total = 0;
        for (const PartPlan& part : plan) total += part.rows;
        isPlanned = true;
    }

    template <typename Change>
    void tell(Change change) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

CloudGradeSource::CloudGradeSource(db::Database& local, int year, int rowsPerRead)
    : local_(local), year_(year), perRead_(std::max(rowsPerRead, 1)) {
    const auto company = local.first(QStringLiteral("select fantasia, cnpj from cadempresa order by codempresa limit 1"));
    const QString raw = company ? company->value("cnpj").toString() : QString();
    if (!raw.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        throw GradesPushRefused(QStringLiteral("O CNPJ da empresa não está informado no cadastro da empresa. "
                                               "Informe-o antes de atualizar as notas na nuvem."));
    cnpj_ = DigitsOnly(raw);
    shared_ << qMakePair(QStringLiteral("fantasia"), QVariant(StripAccents(company->value("fantasia").toString())))
            << qMakePair(QStringLiteral("cnpj"), QVariant(cnpj_));

    const auto p = local.first(QStringLiteral(
        "select DtDigBimestre1, DtDigBimestre2, DtDigBimestre3, DtDigBimestre4, DtDigResultadoFinal, DtLimDigPremio"
        " from cadparametos limit 1"));
    for (const char* c : {"DtDigBimestre1", "DtDigBimestre2", "DtDigBimestre3", "DtDigBimestre4", "DtDigResultadoFinal",
                          "DtLimDigPremio"}) {
        const QDate d = p ? p->value(QLatin1String(c)).toDate() : QDate();
        shared_ << qMakePair(QString::fromLatin1(c), QVariant(d.isValid() ? d : baseDate()));
    }
}

CloudGradeSource::~CloudGradeSource() = default;

void CloudGradeSource::start() {
    if (!reading_) reading_ = std::make_unique<Reading>(local_.settings(), year_, perRead_);
    reading_->tell([this] { reading_->readAhead = true; });
}

int CloudGradeSource::total() {
    if (!reading_) reading_ = std::make_unique<Reading>(local_.settings(), year_, perRead_);
    Reading& r = *reading_;
    std::unique_lock<std::mutex> lock(r.mutex);
    r.changed.wait(lock, [&r] { return r.isPlanned || r.noConnection || r.failure || r.finished; });
    if (r.failure) std::rethrow_exception(r.failure);
    if (!r.isPlanned) {
        // No second connection: the count here, the parts as they are asked for, in one picture of the
        // school on the program's connection.
        lock.unlock();
        QList<PartPlan> plan;
        RunOnCaller([&] {
            if (!local_.inTransaction())
                local_.exec(QStringLiteral("set transaction isolation level repeatable read, read only"));
            picture_.emplace(local_);
            plan = PlanParts(local_, year_, perRead_);
        });
        lock.lock();
        r.planned(plan);
    }
    return int(r.total);
}

bool CloudGradeSource::atEnd() {
    total();
    const std::lock_guard<std::mutex> lock(reading_->mutex);
    return reading_->taken >= reading_->parts.size();
}

QList<CloudGradeRow> CloudGradeSource::next() {
    if (atEnd()) return {};
    Reading& r = *reading_;
    std::unique_lock<std::mutex> lock(r.mutex);
    if (r.noConnection) {
        const PartPlan part = r.parts.at(r.taken++);
        const bool last = r.taken >= r.parts.size();
        lock.unlock();
        QList<CloudGradeRow> rows;
        RunOnCaller([&] {
            rows = ReadPart(local_, year_, part);
            if (last && picture_) {
                picture_->commit();
                picture_.reset();
            }
        });
        if (r.writer) Write(*r.writer, rows);
        r.tell([&] { r.total += rows.size() - part.rows; });
        return rows;
    }
    if (!r.readAhead) {
        r.readAhead = true;
        r.changed.notify_all();
    }
    for (;;) {
        r.changed.wait_for(lock, std::chrono::milliseconds(100),
                           [&r] { return !r.ready.empty() || r.failure || r.finished; });
        if (!r.ready.empty()) {
            QList<CloudGradeRow> rows = std::move(r.ready.front());
            r.ready.pop_front();
            r.readyRows -= rows.size();
            ++r.taken;
            lock.unlock();
            r.changed.notify_all();
            return rows;
        }
        if (r.failure) std::rethrow_exception(r.failure);
        if (r.finished) throw db::DbError(QStringLiteral("A leitura das notas terminou antes do fim."), {}, {});
        if (waiting_) {
            lock.unlock();
            waiting_();
            lock.lock();
        }
    }
}

void CloudGradeSource::writeFor(const db::RowValueWriter& writer) {
    if (!reading_) reading_ = std::make_unique<Reading>(local_.settings(), year_, perRead_);
    reading_->tell([&] { reading_->writer = writer; });
}

}  // namespace tessaly::communication
