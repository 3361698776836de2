#pragma once

#include "client/masterdata/lists/ListDesign.h"

#include <QList>
#include <QString>
#include <QStringList>

class DataSet;
class ScreenLookups;

// The rules of the materials list, without widgets: a material (Materials) with its route
// through the laboratory's departments (MaterialProcs), its composition from primary materials
// (MComposition) and its price per work type (WorkPrices).

ListDesign MaterialProcsListDesign();

// The refusals of a primary material and of a work type that the material has already.
inline constexpr int DuplicatePrimaryMaterialMessage = 8;
inline constexpr int DuplicateWorkPriceMessage = 9;

// A calculated name pair of a detail row: the names of the row that its id field points at.
struct DetailName
{
    QString idField;
    QString table;
    QString tableKey;
    QString nameAField;
    QString nameEField;
};

// One of the three detail lists of a material.
struct MaterialDetail
{
    QString providerName;
    QString table;
    QString orderBy;
    QList<DetailName> names;
};

const MaterialDetail &MaterialRoute();
const MaterialDetail &MaterialComposition();
const MaterialDetail &MaterialPrices();
const QList<MaterialDetail> &MaterialDetails();

// The detail's rows of the material.
QString MaterialDetailSql(const MaterialDetail &detail, qint64 materialId);

// Fills the detail row's calculated names; an id that is null or 0 leaves its names empty
// without asking the server.
void FillDetailNames(DataSet &rows, const MaterialDetail &detail, ScreenLookups &lookups);

// Before a route step is posted: 5 when it lacks its From or To department, 6 when the
// material already has a step from and to the same departments (a step saved unchanged is not
// its own duplicate); 0 lets it go on.
int RouteStepRefusal(const DataSet &route, qint64 materialId, ScreenLookups &lookups);

// The statements that delete a material's details, one per detail list, in the order they are
// sent: the route, the composition, the prices.
QStringList MaterialDetailDeletes(qint64 materialId);
