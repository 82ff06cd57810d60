#include <gtest/gtest.h>

#include "core/TaxId.h"

using namespace tessaly;

namespace {

TEST(TaxId, Cpf) {
    const struct {
        const char* number;
        bool valid;
    } cases[] = {
        {"529.982.247-25", true},
        {"52998224725", true},  // without punctuation
        {" 529.982.247-25 ", true},
        {"111.444.777-35", true},
        {"710.465.634-08", true},   // remainder 0 for the first check digit
        {"962.913.702-04", true},   // remainder 1 for the first check digit
        {"359.256.341-60", true},   // remainder 0 for the second
        {"736.625.851-20", true},   // remainder 1 for the second
        {"962.913.702-14", false},  // 11 - 1 = 10 is not the check digit
        {"529.982.247-24", false},
        {"529.982.247-52", false},
        {"000.000.000-00", false},  // one repeated digit
        {"111.111.111-11", false},
        {"999.999.999-99", false},
        {"", false},
        {"529.982.247", false},  // incomplete
        {"529.982.247-2", false},
        {"529.982.247-255", false},
        {"529.982.247-2X", false},
        {"abc.def.ghi-jk", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidCpf(QString::fromLatin1(c.number)), c.valid) << c.number;
}

TEST(TaxId, Cnpj) {
    const struct {
        const char* number;
        bool valid;
    } cases[] = {
        {"11.222.333/0001-81", true},
        {"11222333000181", true},
        {"28.576.139/6341-04", true},  // remainder 0 for the first check digit
        {"19.237.554/2267-02", true},  // remainder 1 for the first check digit
        {"41.224.824/4757-40", true},  // remainder 0 for the second
        {"86.834.497/8690-50", true},  // remainder 1 for the second
        {"11.222.333/0001-82", false},
        {"11.222.333/0001-18", false},
        {"00.000.000/0000-00", false},
        {"33.333.333/3333-33", false},
        {"", false},
        {"11.222.333/0001", false},
        {"11.222.333/0001-8", false},
        {"12.ABC.345/01DE-35", true},  // alphanumeric
        {"12ABC34501DE35", true},
        {"A1.B2C.3D4/E5F6-68", true},
        {"12.ABC.345/01DE-36", false},
        {"12.abc.345/01de-35", false},  // letters are upper case
        {"12.ABC.345/01DE-3A", false},  // check digits are numeric
        {"12.AB#.345/01DE-35", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidCnpj(QString::fromLatin1(c.number)), c.valid) << c.number;
}

TEST(TaxId, Formatting) {
    EXPECT_EQ(FormatCpf("52998224725"), "529.982.247-25");
    EXPECT_EQ(FormatCpf("529.982.247-25"), "529.982.247-25");
    EXPECT_EQ(FormatCpf("1234"), "1234");
    EXPECT_EQ(FormatCnpj("11222333000181"), "11.222.333/0001-81");
    EXPECT_EQ(FormatCnpj("12abc34501de35"), "12.ABC.345/01DE-35");
    EXPECT_EQ(FormatCnpj(""), "");
}

}  // namespace
