#pragma once

#include "ui/Picker.h"

#include <memory>

class QRadioButton;

namespace tessaly::receivables::sales {

// "Procura de Aluno", the counter sale's student picker: every student, by the start of the name.
class TfrmProcuraClientes : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmProcuraClientes(QWidget* parent = nullptr);
    static ui::PickerDefinition Definition();
};

// "Pesquisa Produtos", the counter sale's product picker: the services at opening, then every kind
// with the typed text anywhere in the name.
class TfrmPesquisaProdutos : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmPesquisaProdutos(QWidget* parent = nullptr);
    static ui::PickerDefinition Definition();
};

// "Procura Funcionário", the staff sale's employee picker.
class TfrmPesqFuncVend : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmPesqFuncVend(QWidget* parent = nullptr);
    static ui::PickerDefinition Definition();
};

// "Pesquisa de Produtos", the staff sale's product picker: services or goods ("Tipo de Produtos"),
// by the start of the name. The choice applies from the next search.
class TfrmPesqProduto : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmPesqProduto(QWidget* parent = nullptr);
    QRadioButton* servicesChoice() const { return services_; }
    QRadioButton* goodsChoice() const { return goods_; }

private:
    TfrmPesqProduto(QWidget* parent, std::shared_ptr<bool> goods);
    static ui::PickerDefinition definition(std::shared_ptr<bool> goods);
    std::shared_ptr<bool> goodsChosen_;
    QRadioButton* services_ = nullptr;
    QRadioButton* goods_ = nullptr;
};

// "Pesquisa de Departamento" and "Pesquisa Fornecedores", the product registry's pickers.
class TfrmPesquisaDepartamento : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmPesquisaDepartamento(QWidget* parent = nullptr);
    static ui::PickerDefinition Definition();
};

class TfrmPesquisaFornecProdut : public ui::Picker {
    Q_OBJECT
public:
    explicit TfrmPesquisaFornecProdut(QWidget* parent = nullptr);
    static ui::PickerDefinition Definition();
};

}  // namespace tessaly::receivables::sales
