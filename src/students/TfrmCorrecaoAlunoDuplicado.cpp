/*
 * Merges a student registered twice. Leaving either code box looks that code up through
 * FindMergeStudent and shows the student's code, name, mother and father in that box's block; an
 * unknown right code opens a picker, which a static runner can replace. Transferir looks both
 * codes up again, lets MergeRefusal reject the pair, asks for confirmation, and calls
 * MergeDuplicateStudent with the delete tick box. Both blocks are refreshed after the merge, and a
 * refusal returned by the merge is shown instead of the success message.
 */
#include "students/TfrmCorrecaoAlunoDuplicado.h"

#include "students/DuplicateMerge.h"
#include "students/TfrmProcAluno2.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {
// A function-local static, built on first use and shared by every window of this class.
TfrmCorrecaoAlunoDuplicado::PickerRunner& mergePickerRunner() {
    static TfrmCorrecaoAlunoDuplicado::PickerRunner runner;
    return runner;
}

const QString kMergeCaption = QStringLiteral("ATENÇÃO");
}  // namespace

// The previous runner is returned so the caller can put it back.
TfrmCorrecaoAlunoDuplicado::PickerRunner TfrmCorrecaoAlunoDuplicado::setPickerRunner(PickerRunner runner) {
    PickerRunner previous = mergePickerRunner();
    mergePickerRunner() = std::move(runner);
    return previous;
}

TfrmCorrecaoAlunoDuplicado::TfrmCorrecaoAlunoDuplicado(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmCorrecaoAlunoDuplicado"));
    setWindowTitle(QStringLiteral("CORREÇÃO DE CADASTRO DE ALUNO DUPLICADO"));
    resize(760, 330);

    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(4, 4, 4, 4);
    connect(addExitButton(), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    auto* blocks = new QHBoxLayout;
    // Builds one group box, fills the given Block with its four labels and returns the code box,
    // so both sides share one layout.
    auto makeBlock = [&](const QString& line1, const QString& line2, const QString& objectName, Block& block) {
        auto* group = new QGroupBox;
        auto* grid = new QGridLayout(group);
        grid->addWidget(new QLabel(line1 + QLatin1Char('\n') + line2), 0, 0);
        auto* edit = new QLineEdit(QStringLiteral("0"));
        edit->setObjectName(objectName);
        // At most 18 digits, so any accepted code fits in a qint64 (999999999999999999 is below
        // 9223372036854775807).
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,18}")), edit));
        // The window watches its own code boxes so leaving one can run the lookup.
        edit->installEventFilter(this);
        grid->addWidget(edit, 0, 1);
        block.code = new QLabel;
        block.name = new QLabel;
        block.mother = new QLabel;
        block.father = new QLabel;
        block.code->setObjectName(objectName + QStringLiteral("Codigo"));
        block.name->setObjectName(objectName + QStringLiteral("Aluno"));
        block.mother->setObjectName(objectName + QStringLiteral("Mae"));
        block.father->setObjectName(objectName + QStringLiteral("Pai"));
        grid->addWidget(block.code, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("ALUNO(A):")), 2, 0);
        grid->addWidget(block.name, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("MÃE:")), 3, 0);
        grid->addWidget(block.mother, 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("PAI:")), 4, 0);
        grid->addWidget(block.father, 4, 1);
        grid->setColumnStretch(1, 1);
        blocks->addWidget(group, 1);
        return edit;
    };
    errado_ =
        makeBlock(QStringLiteral("ALUNO ERRADO "), QStringLiteral("(ORIGEM):"), QStringLiteral("edtErrado"), wrong_);
    correto_ =
        makeBlock(QStringLiteral("ALUNO CERTO "), QStringLiteral("(DESTINO):"), QStringLiteral("edtCorreto"), right_);
    layout->addLayout(blocks);
    deletar_ = new QCheckBox(QStringLiteral("DELETAR O ALUNO ERRADO"));
    deletar_->setObjectName(QStringLiteral("chkDeletar"));
    layout->addWidget(deletar_);
    transferir_ = new QPushButton(QStringLiteral("Transferir"));
    transferir_->setObjectName(QStringLiteral("btnTransferir"));
    // Not auto-default, so the button does not become the dialog's default button when it gets
    // focus.
    transferir_->setAutoDefault(false);
    connect(transferir_, &QPushButton::clicked, this, &TfrmCorrecaoAlunoDuplicado::btnTransferirClick);
    layout->addWidget(transferir_, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

TfrmCorrecaoAlunoDuplicado::~TfrmCorrecaoAlunoDuplicado() = default;

bool TfrmCorrecaoAlunoDuplicado::eventFilter(QObject* watched, QEvent* event) {
    // The lookup runs only for events that ui::LeftByUser accepts, and only for the two code
    // boxes.
    if (ui::LeftByUser(event)) {
        if (watched == errado_)
            edtErradoExit();
        else if (watched == correto_)
            edtCorretoExit();
    }
    // The event is always passed on to the base class; the filter never consumes it.
    return ui::BaseWindow::eventFilter(watched, event);
}

void TfrmCorrecaoAlunoDuplicado::showStudent(const Block& block, const std::optional<db::Row>& row) {
    // The code is padded to five digits, so 42 shows as "00042"; no row clears all four labels.
    block.code->setText(row ? QString::number(row->value("codcli").toLongLong()).rightJustified(5, QLatin1Char('0'))
                            : QString());
    block.name->setText(row ? row->value("cliente").toString() : QString());
    block.mother->setText(row ? row->value("mae").toString() : QString());
    block.father->setText(row ? row->value("pai").toString() : QString());
}

std::optional<db::Row> TfrmCorrecaoAlunoDuplicado::lookup(QLineEdit* edit, const Block& block) {
    // An empty box is written back as "0", so the lookup always gets a number.
    if (edit->text().trimmed().isEmpty()) edit->setText(QStringLiteral("0"));
    std::optional<db::Row> row;
    try {
        row = FindMergeStudent(db::Database::main(), edit->text().toLongLong());
    } catch (const db::DbError& e) {
        // After a database error the row stays empty, so the block is cleared.
        ui::Dialogs::dbError(e, this);
    }
    showStudent(block, row);
    return row;
}

void TfrmCorrecaoAlunoDuplicado::edtErradoExit() { lookup(errado_, wrong_); }

void TfrmCorrecaoAlunoDuplicado::edtCorretoExit() {
    // inPicker_ stops a second picker from opening while one is still open, for example when this
    // is reached again while the first picker is showing.
    if (lookup(correto_, right_) || inPicker_) return;
    inPicker_ = true;
    std::optional<qint64> chosen;
    if (mergePickerRunner()) {
        chosen = mergePickerRunner()(this);
    } else {
        TfrmProcAluno2 picker(this);
        // Without a runner the student search window is shown and its row's code is taken.
        if (const auto row = picker.choose()) chosen = row->value(QStringLiteral("codcli")).toLongLong();
    }
    // The flag is cleared before the result is used, so a later exit can open the picker again.
    inPicker_ = false;
    if (chosen) {
        correto_->setText(QString::number(*chosen));
        // A cancelled picker leaves the box and block as the failed lookup left them.
        lookup(correto_, right_);
    }
}

void TfrmCorrecaoAlunoDuplicado::btnTransferirClick() {
    // The students as the boxes name them now.
    const std::optional<db::Row> wrong = lookup(errado_, wrong_);
    const std::optional<db::Row> right = lookup(correto_, right_);
    // Read after the lookups, which turned empty boxes into "0".
    const qint64 wrongCode = errado_->text().toLongLong();
    const qint64 rightCode = correto_->text().toLongLong();
    // An empty refusal means the pair may be merged.
    const QString refusal = MergeRefusal(wrongCode, wrong, rightCode, right);
    if (!refusal.isEmpty()) {
        ui::Dialogs::warn(refusal, ui::Dialogs::attention(), this);
        return;
    }
    if (!ui::Dialogs::ask(QStringLiteral("DESEJA CORRIGIR O ALUNO"), kMergeCaption, this)) return;
    MergeResult result;
    try {
        result = MergeDuplicateStudent(db::Database::main(), wrongCode, rightCode, deletar_->isChecked());
    } catch (const db::DbError& e) {
        // Nothing moved: the transaction rolled back.
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Both blocks are refreshed; a deleted wrong student then shows as empty.
    lookup(errado_, wrong_);
    lookup(correto_, right_);
    if (!result.refusal.isEmpty()) {
        // Another workstation changed one of the two students since they were shown.
        ui::Dialogs::warn(result.refusal, ui::Dialogs::attention(), this);
        return;
    }
    ui::Dialogs::info(QStringLiteral("PROCESSO CONCLUÍDO COM SUCESSO"), kMergeCaption, this);
}

}  // namespace tessaly::students
