#include "main/window/VarietyTable.h"

#include <array>

namespace qelm::window {

namespace {

// Display order. Entries 26, 36, 78, 88, 90 and 95 are varieties named
// after persons.
constexpr std::array<Variety, 128> kVarieties{{
    {"ADELIO", 2},     {"ALBATROS", 2},    {"ALFA", 1},         {"ALICE", 1},    {"ALPE", 1},
    {"AMBRA", 2},      {"ANDOLLA", 3},     {"APOLLO", 2},       {"ARBORIO", 1},  {"ARBORIO PRECOCE", 1},
    {"ARCO", 1},       {"ARGO", 1},        {"ARIETE", 1},       {"ARTICO", 2},   {"ARTIGLIO", 3},
    {"ASSO", 2},       {"AUGUSTO", 3},     {"BALDO", 1},        {"BALI", 1},     {"BALILLA", 1},
    {"BARAGGIA", 1},   {"BASTIA", 1},      {"BONNET BELL", 1},  {"BRAVO", 1},    {"BURMA", 1},
    {"CARLO", 1},      {"CASTELMOCHI", 2}, {"CERVO", 3},        {"CISTELLA", 2}, {"COBRA", 2},
    {"CONDOR", 2},     {"CRIPTO", 2},      {"DEDALO", 2},       {"DIANA", 2},    {"DORELLA", 2},
    {"DORIANA", 2},    {"DRAGO", 3},       {"EBRO", 2},         {"ELBA", 2},     {"ELIO", 2},
    {"ELVO", 1},       {"EOLO", 2},        {"EUROPA", 1},       {"EUROSE", 1},   {"FENIS", 2},
    {"FLIPPER", 1},    {"FRAGRANCE", 3},   {"GANGE", 1},        {"GARDA", 2},    {"GEMINI", 2},
    {"GHIBLI", 2},     {"GIADA", 2},       {"GIOVE", 2},        {"GLADIO", 2},   {"GRALDO", 3},
    {"IBIS", 1},       {"ICARO", 3},       {"ICE", 2},          {"IDRA", 2},     {"ITALICO", 2},
    {"ITALMOCHI", 1},  {"KORAL", 1},       {"LAGO", 1},         {"LAMONE", 2},   {"LAMPO", 2},
    {"LIDO", 2},       {"LOMELLINO", 3},   {"LORD", 1},         {"LOTO", 2},     {"MARENGO", 1},
    {"MARTE", 2},      {"MEDUSA", 2},      {"MERCURIO", 3},     {"MIDA", 3},     {"NEMBO", 2},
    {"NETTUNO", 2},    {"NIBBIO", 1},      {"NINO", 1},         {"ONDA", 1},     {"OSCAR", 2},
    {"PADANO", 1},     {"PANDA", 2},       {"PEGASO", 2},       {"PERLA", 3},    {"PERSEO", 2},
    {"PIEMONTE", 2},   {"PORTO", 2},       {"PRIMO", 2},        {"PROMETEO", 2}, {"RENATO", 2},
    {"RIBE", 2},       {"RINGO", 1},       {"RIVA", 1},         {"ROMA", 1},     {"ROSA MARCHETTI", 1},
    {"ROVA", 1},       {"RUBINO", 1},      {"S.ANDREA", 2},     {"S.PIETRO", 1}, {"SANTERNO", 2},
    {"SARA", 1},       {"SATURNO", 2},     {"SAVIO", 1},        {"SELENIO", 2},  {"SERENO", 1},
    {"SESIAMOCHI", 2}, {"SILLARO", 1},     {"SMERALDO", 2},     {"SORRISO", 2},  {"SPINA", 2},
    {"STRELLA", 2},    {"STRESA", 3},      {"TARRISO", 2},      {"TEA", 2},      {"TEJO", 2},
    {"THAIBONNET", 1}, {"TITANIO", 1},     {"TORIO", 1},        {"VEGA", 1},     {"VELA", 2},
    {"VENERE", 2},     {"VENERIA", 2},     {"VIALONE NANO", 2}, {"VOLANO", 1},   {"ZENA", 1},
    {"ZENIT", 2},      {"ZEUS", 1},        {"other", 0},
}};

}  // namespace

std::span<const Variety> varietyTable() { return kVarieties; }

std::optional<int> varietyClass(std::string_view name) {
  for (const auto& v : kVarieties)
    if (v.name == name) return v.susceptibilityClass == 0 ? std::nullopt : std::optional<int>(v.susceptibilityClass);
  return std::nullopt;
}

}  // namespace qelm::window
