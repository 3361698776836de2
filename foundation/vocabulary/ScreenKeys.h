/*
 * Keeps the screen keys in one X-macro, DRAVENOR_SCREEN_KEYS, which applies whatever one-argument
 * macro it is given to each name in turn. The ScreenKeys namespace expands that list twice. The
 * first expansion defines, for each name, a char array holding the name's own spelling. The second
 * gathers pointers to those arrays into All, in the list's order. Adding a key to the list or
 * removing one therefore changes its constant and All together. The helper macro is undefined
 * after each expansion, so the next one can define it anew.
 */
#pragma once

// The keys of the client's screens: the rights of users and groups are stored under them, the
// server checks a call or a write against the rights of the screen that makes it, and the
// client opens one screen from another by its key. Each key is its own name; the client's
// screen table registers every one, the order its rights editors list them in.
#define DRAVENOR_SCREEN_KEYS(KEY)                                                                                      \
    KEY(Group_Details)                                                                                                 \
    KEY(User_Details)                                                                                                  \
    KEY(Group_Sec)                                                                                                     \
    KEY(Bar_code_options)                                                                                              \
    KEY(Settings_General)                                                                                              \
    KEY(Centers_List)                                                                                                  \
    KEY(CeramicColors_List)                                                                                            \
    KEY(LabProcs_List)                                                                                                 \
    KEY(LabTestTypes_List)                                                                                             \
    KEY(PrepareColors_List)                                                                                            \
    KEY(Units_List)                                                                                                    \
    KEY(WorkTypes_List)                                                                                                \
    KEY(PrimaryMaterials_List)                                                                                         \
    KEY(CorrespondRelation_List)                                                                                       \
    KEY(MaterialProcs_List)                                                                                            \
    KEY(AbutmentTypes_List)                                                                                            \
    KEY(InternalColors_List)                                                                                           \
    KEY(GumColors_List)                                                                                                \
    KEY(ImplantSys_List)                                                                                               \
    KEY(Teeth_List)                                                                                                    \
    KEY(TeethDescription_List)                                                                                         \
    KEY(ContactPoints_List)                                                                                            \
    KEY(Setup_List)                                                                                                    \
    KEY(Doctors_List)                                                                                                  \
    KEY(Drivers_List)                                                                                                  \
    KEY(New_Order)                                                                                                     \
    KEY(ReturnNew_Order)                                                                                               \
    KEY(ReturnOrders_List)                                                                                             \
    KEY(Orders_List)                                                                                                   \
    KEY(LabWork_Order)                                                                                                 \
    KEY(ApprovalWork_Order)                                                                                            \
    KEY(PrepareWork_Order)                                                                                             \
    KEY(PatientWork_Order)                                                                                             \
    KEY(HoldedOrders_List)                                                                                             \
    KEY(ModelOrders_List)                                                                                              \
    KEY(WaxOrders_List)                                                                                                \
    KEY(MetalOrders_List)                                                                                              \
    KEY(ExpressOrders_List)                                                                                            \
    KEY(Ceramic1Orders_List)                                                                                           \
    KEY(Wax2Orders_List)                                                                                               \
    KEY(CADCAMOrders_List)                                                                                             \
    KEY(Empress2Orders_List)                                                                                           \
    KEY(ApprovalOrders_List)                                                                                           \
    KEY(JobOrders_List)                                                                                                \
    KEY(Ceramic2Orders_List)                                                                                           \
    KEY(DeliveryOrders_List)                                                                                           \
    KEY(Delivery_Order)                                                                                                \
    KEY(SearchOrders_List)                                                                                             \
    KEY(Cash_Book)                                                                                                     \
    KEY(Voucher_Collect)                                                                                               \
    KEY(Voucher_Outlay)                                                                                                \
    KEY(Cash_Deposit)                                                                                                  \
    KEY(Cash_Draw)                                                                                                     \
    KEY(Stock_IN)                                                                                                      \
    KEY(Stock_Out)                                                                                                     \
    KEY(Stock_List)                                                                                                    \
    KEY(Reports_List)                                                                                                  \
    KEY(Pay_DeliveredOrders_Dues)                                                                                      \
    KEY(Customers_List)                                                                                                \
    KEY(OpenForms_List)                                                                                                \
    KEY(Rep_403)                                                                                                       \
    KEY(Rep_407)                                                                                                       \
    KEY(Rep_400)                                                                                                       \
    KEY(Rep_401)                                                                                                       \
    KEY(Rep_405)

namespace ScreenKeys {
// Stringizing makes each array hold exactly its identifier: ScreenKeys::Rep_403 holds "Rep_403",
// eight chars counting the terminator, and because it is an array rather than a pointer, sizeof
// gives that eight. Being inline constexpr, each key is one object across every translation unit,
// so its address is the same wherever this header is included.
#define DRAVENOR_SCREEN_KEY(name) inline constexpr char name[] = #name;
// Expands to one definition per KEY line, in list order. A name listed twice would define the same
// constant twice and fail to compile, and each entry must be a valid identifier, since it becomes
// one. The helper is undefined at once so that the expansion building All can define a macro of
// the same name with a different body.
DRAVENOR_SCREEN_KEYS(DRAVENOR_SCREEN_KEY)
#undef DRAVENOR_SCREEN_KEY

// Every key above.
#define DRAVENOR_SCREEN_KEY(name) name,
inline constexpr const char *All[] = {DRAVENOR_SCREEN_KEYS(DRAVENOR_SCREEN_KEY)};
#undef DRAVENOR_SCREEN_KEY
} // namespace ScreenKeys
