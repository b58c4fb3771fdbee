/*
 * Turns a numeric help context into a wiki page and shows it, either from the online help site or
 * from an offline PDF. A table maps each context number to a page title, from which the online
 * address is built. When a site address is set, that address is first probed asynchronously, and
 * the answer picks between the web page and the PDF; with no site address the PDF is opened
 * straight away. Either way the result passes through one function that opens it or tells the user
 * why it cannot. The site address, the opener and the server check are process-wide settings that
 * callers can replace, and they are read afresh for each request, so they should be set before
 * help is first asked for.
 */
#include "foundation/Help.h"

#include <iterator>
#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "foundation/Messages.h"
#include "foundation/StringNames.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformShell.h"

namespace {

// One help context and its page. Title is the page name as it goes into the wiki address,
// optionally followed by "#" and a section name; OnlineHelpAddress splits the two again. Titles
// are read as Latin-1, so a row must not hold UTF-8 text beyond ASCII.
struct THelpRow { int Context; const char* Title; };

// Keys ascending: looked up by binary search.
const THelpRow kHelpTable[] = {
    {1000, "ToDo"},
    {1001, "SCARchToDo"},
    {1002, "Change_Symbol"},
    {1003, "About_this_Wiki"},
    {1004, "What_is_New"},
    {1005, "Workflows"},
    {1007, "Graphical_User_Interface"},
    {1008, "Graphical_User_Interface#Toolbars"},
    {1009, "Graphical_User_Interface#Standard_Toolbar"},
    {1010, "Graphical_User_Interface#Edit_Functions_Toolbar"},
    {1011, "Graphical_User_Interface#View_Toolbar"},
    {1012, "Graphical_User_Interface#Edit_and_Drawing_Toolbar"},
    {1013, "Graphical_User_Interface#Server_Toolbar"},
    {1014, "Graphical_User_Interface#Numeric_Keypad_Toolbar"},
    {1015, "Graphical_User_Interface#Mobile_Toolbar"},
    {1016, "Graphical_User_Interface#Customize_Toolbar_Dialog_Box"},
    {1017, "Graphical_User_Interface#Menu"},
    {1018, "Graphical_User_Interface#Help_Menu"},
    {1019, "Server_Client"},
    {1020, "View_Mode"},
    {1021, "View_Mode#Normal_Mode"},
    {1022, "View_Mode#Spot_Color_Mode"},
    {1023, "View_Mode#Draft_Mode"},
    {1024, "View_Mode#Draft_Mode_Only_Background_Map_Favorites"},
    {1025, "View_Mode#Define_View_Mode_Loop"},
    {1026, "View_Mode#Next_View_Mode_in_Loop"},
    {1027, "Keyline"},
    {1028, "Show_Rulers"},
    {1029, "Ruler_Guides"},
    {1030, "Symbol_Select"},
    {1031, "View"},
    {1032, "View#Line_Objects_Appearance_as_in_ZELK_10"},
    {1033, "View#Redraw"},
    {1034, "View#Pan"},
    {1035, "View#Move_To"},
    {1036, "View#Find_Selected_Objects"},
    {1037, "View#Zoom_In"},
    {1038, "View#Zoom_Out"},
    {1039, "View#Zoom_Out_to_Previous_View"},
    {1040, "View#Zoom_to_Selected_Objects"},
    {1041, "View#Show_Entire_Map"},
    {1042, "View#Zoom"},
    {1043, "View#User_Defined"},
    {1044, "View#Bookmarks"},
    {1045, "View#Show_Screen_Grid"},
    {1046, "Select"},
    {1047, "Select#Select_and_Edit_Object"},
    {1048, "Select#Select_Object_and_Edit_Vertex"},
    {1049, "Select#Select_Objects_by_Symbol"},
    {1050, "Select#Select_Objects_by_Date"},
    {1051, "Select#Select_Objects_by_Property"},
    {1052, "Select#Select_Duplicate_Objects"},
    {1053, "Select#Select_Self_Intersected_Objects"},
    {1054, "Select#Select_Objects_with_Invalid_Geometry"},
    {1055, "Select#Select_Line_Text_Objects_with_too_Short_Line"},
    {1056, "Select#Select_All"},
    {1057, "Select#Clear_Selection"},
    {1058, "Select#Invert_Selection"},
    {1059, "Select#Select_Next_Object"},
    {1060, "Select#Save_Selection"},
    {1061, "Select#Reload_Selection"},
    {1062, "Select#Edit_Selection"},
    {1063, "Select#Select_Group"},
    {1064, "Create_a_New_Map#Find_UTM_Zone"},
    {1065, "Create_a_New_Symbol"},
    {1066, "Create_a_New_Symbol#Create_a_New_Point_Symbol"},
    {1067, "Create_a_New_Symbol#Create_a_New_Line_Symbol"},
    {1068, "Create_a_New_Symbol#Create_a_New_Area_Symbol"},
    {1069, "Create_a_New_Symbol#Create_a_New_Text_Symbol"},
    {1070, "Create_a_New_Symbol#Create_a_New_Line_Text_Symbol"},
    {1071, "Create_a_New_Symbol#Create_a_New_Rectangle_Symbol"},
    {1072, "Create_a_New_Symbol#Symbol_Editor"},
    {1073, "Create_a_New_Symbol#Icon_Editor"},
    {1074, "Create_a_New_Symbol#Selecting_Symbols_in_Symbol_Box"},
    {1075, "Symbol"},
    {1076, "Symbol#New"},
    {1077, "Symbol#Edit"},
    {1078, "Symbol#Icon"},
    {1079, "Symbol#Enlarge_Reduce"},
    {1080, "Symbol#Copy"},
    {1081, "Symbol#Paste"},
    {1082, "Symbol#Delete"},
    {1083, "Symbol#Duplicate"},
    {1084, "Symbol#Replace_Font_in_Symbols"},
    {1085, "Symbol#Replace_Color_in_Symbols"},
    {1086, "Symbol#Normal"},
    {1087, "Symbol#Protected"},
    {1088, "Symbol#Hidden"},
    {1089, "Symbol#Symbol_Status_Manager"},
    {1090, "Symbol_Box"},
    {1091, "Symbol_Box#Sort_Symbol_Box"},
    {1092, "Symbol_Box#Select"},
    {1093, "Symbol_Box#Show_Symbol_Favorites"},
    {1094, "Symbol_Box#Show_Symbol_Tree"},
    {1095, "Symbols_Not_Found"},
    {1096, "File_Export_Information"},
    {1097, "Migration_of_unstructured_DTP_maps"},
    {1098, "Visualization_of_GIS_data_for_city_maps"},
    {1099, "Main_Page"},
    {1100, "About_this_Wiki#Contact"},
    {1101, "Installation"},
    {1103, "File"},
    {1104, "New_Map_Wizard"},
    {1105, "Create_a_New_Map"},
    {1106, "File#Open"},
    {1107, "File#Open_Sample_Map"},
    {1108, "File#Close"},
    {1109, "File#Save"},
    {1110, "File#Save_As"},
    {1111, "Compatibility_Check"},
    {1112, "File#Open_Recently_Exported_Documents"},
    {1113, "File#Open_Recently_Used_ZELK_Files"},
    {1114, "File#Exit_ZELK"},
    {1115, "Printing_Maps"},
    {1116, "Printing_Maps#Setup_Part_of_Map"},
    {1117, "Printing_Maps#Setup_One_Page"},
    {1118, "Import_Files"},
    {1119, "Import_Files#Import_ZELK_Map"},
    {1120, "Import_Files#Import_DXF_File"},
    {1121, "Import_Files#Import_GPKG_File"},
    {1122, "Import_Files#Import_GPX_File"},
    {1123, "Import_Files#Import_GML_Files"},
    {1124, "Import_Files#Import_Shape_File"},
    {1125, "Import_Files#Import_SOSI_Files"},
    {1126, "Import_Files#Import_PDF_Files"},
    {1127, "Import_Files#Import_OSM_Files"},
    {1128, "Import_Files#Import_Freehand_XML_Files"},
    {1129, "Import_Files#Import_CSV_and_XYZ_Files"},
    {1130, "Import_Files#Converting_a_Layer_Manually"},
    {1131, "Export_Files"},
    {1132, "Export_Files#Save_Files"},
    {1133, "Export_Files#Setup_Part_of_Map"},
    {1134, "Export_Files#Export_AI"},
    {1135, "Export_Files#Export_BMP"},
    {1136, "Export_Files#Export_DXF"},
    {1137, "Export_Files#Export_EPS"},
    {1138, "Export_Files#Export_GIF"},
    {1139, "Export_Files#Export_GPX"},
    {1140, "Export_Files#Export_JPEG"},
    {1141, "Export_Files#Export_PNG"},
    {1142, "Export_Files#Export_KML"},
    {1143, "Export_Files#Export_KMZ"},
    {1144, "Export_Files#Export_PDF"},
    {1145, "Export_Files#Export_Shape"},
    {1146, "Export_Files#Export_SVG"},
    {1147, "Export_Files#Export_TIFF"},
    {1148, "Export_Files#Export_Encrypted_File"},
    {1149, "Setup_Tiles"},
    {1150, "ZELK_Internet_Map"},
    {1151, "Send_File_by_Email"},
    {1152, "XML_Script"},
    {1153, "Create_Backup_and_Restore_Backup"},
    {1154, "Not_Closed_Correctly"},
    {1155, "Object#Cut"},
    {1156, "Object#Copy"},
    {1157, "Object#Paste"},
    {1158, "Paste_WKT"},
    {1159, "Object#Delete"},
    {1160, "Undo_and_Redo"},
    {1161, "Drawing_an_Object"},
    {1162, "Drawing_an_Object#Draw_a_Point_Object"},
    {1163, "Drawing_an_Object#Draw_a_Line_or_Area_Object"},
    {1164, "Drawing_an_Object#Draw_a_Straight_Line"},
    {1165, "Drawing_an_Object#Draw_a_Curve"},
    {1166, "Drawing_an_Object#Draw_a_Freehand_Line"},
    {1167, "Drawing_an_Object#Draw_a_Rectangular_Area"},
    {1168, "Drawing_an_Object#Draw_a_Rectangular_Line"},
    {1169, "Drawing_an_Object#Draw_a_Stairway"},
    {1170, "Drawing_an_Object#Draw_a_Circular_Object"},
    {1171, "Drawing_an_Object#Draw_an_Elliptical_Object"},
    {1172, "Drawing_an_Object#Draw_Multiple_Point_Objects"},
    {1173, "Drawing_an_Object#Fill_Bounded_Area_Mode"},
    {1174, "Drawing_an_Object#Numerical_Drawing_Mode"},
    {1175, "Drawing_an_Object#Place_a_Text_Object"},
    {1176, "Drawing_an_Object#Laser_Rangefinder_Drawing_Mode"},
    {1177, "Snapping"},
    {1178, "Edit_Object"},
    {1179, "Edit_Object#Rotate_an_Object"},
    {1180, "Edit_Object#Rotate_an_Object_by_Angle"},
    {1181, "Edit_Object#Align_Objects"},
    {1182, "Edit_Object#Distribute_Objects"},
    {1183, "Edit_Object#Indicate_Direction_of_Area_Pattern_or_Point_or_Text_Object"},
    {1184, "Edit_Object#Cut_a_Hole_or_Area_or_Line"},
    {1185, "Edit_Object#Stretch_or_Shrink"},
    {1186, "Edit_Object#Fill_or_Make_Border_or_Duplicate_Identically"},
    {1187, "Edit_Object#Merge"},
    {1188, "Edit_Object#Reverse_Object_Direction"},
    {1189, "Vertices#Add_Normal_Vertex"},
    {1190, "Vertices#Add_Corner_Vertex"},
    {1191, "Vertices#Add_Dash_Vertex"},
    {1192, "Vertices#Remove_Vertex"},
    {1193, "Vertices#Change_Vertex_Types_to"},
    {1194, "Edit_Object#Find_and_Replace_Text"},
    {1195, "Edit_Object#Measure"},
    {1196, "Edit_Object#Change_Creation_Date"},
    {1197, "Edit_Object#Object_Information"},
    {1198, "Crop_Objects"},
    {1199, "Move_Parallel_and_Move_and_Duplicate_Parallel_by_Specified_Distance"},
    {1200, "Duplicate_and_Move_and_Duplicate"},
    {1201, "Mirror_and_Duplicate"},
    {1202, "Reshape"},
    {1203, "Interpolate_Objects"},
    {1204, "Change_to_Polyline_and_Change_to_Bezier_Curve"},
    {1205, "Convert_into_Graphic_Object"},
    {1206, "Convert_into_Image_Object"},
    {1207, "Convert_into_Layout_Object"},
    {1208, "Create_Color_Gradient"},
    {1209, "Group_and_Ungroup"},
    {1210, "Insert_Glyphs"},
    {1211, "Topology#Join"},
    {1212, "Topology#Automatic_Joining"},
    {1213, "Smooth"},
    {1214, "Topology#Generalize_Buildings"},
    {1215, "Topology#Make_Objects_Rectangular"},
    {1216, "Topology#Close_Area_Objects"},
    {1217, "Topology#Direct_Area_Object_CCW"},
    {1218, "Topology#Lengthen_Line_Text_Objects"},
    {1219, "Topology#Remove_Overshoots_and_Undershoots"},
    {1220, "Topology#Insert_Intersections"},
    {1221, "Map#Optimize_and_Repair"},
    {1222, "Map#Set_Scale_and_Coordinate_System"},
    {1223, "Magnetic_Declination"},
    {1224, "Map#Change_Scale"},
    {1225, "Map#Create_Map_Grid"},
    {1226, "Create_WGS84_Grid"},
    {1227, "Map#Hide"},
    {1228, "Map#Transform"},
    {1229, "Map_Transform#Rotate_Map_to_Magnetic_North"},
    {1230, "Map_Transform#Change_Coordinate_System"},
    {1231, "Map_Transform#Affine"},
    {1232, "Map_Transform#Rubbersheeting"},
    {1233, "Map_Transform#Local_Transformation"},
    {1234, "Map_Transform#Center_Map_to_Drawing_Area"},
    {1235, "Part_of_the_map_out_of_area"},
    {1236, "Map#Convert_Imported_Layers_to_Symbols"},
    {1237, "Map#Convert_Area_or_Line_Objects_to_Point_Objects"},
    {1238, "Map#Convert_Text_to_Point_Object"},
    {1239, "Map#Convert_Text_Objects_from_OEM_to_Unicode"},
    {1240, "Map#Export_Objects_by_Symbol"},
    {1241, "Map#Export_Selected_Objects"},
    {1242, "Map#Delete_Objects_by_Selected_Symbols"},
    {1243, "Map#Export_Part_of_Map"},
    {1244, "Map#Check_Legibility"},
    {1245, "Show_Impassable_Features"},
    {1246, "Routing"},
    {1247, "Symbol_Set_Conversion"},
    {1248, "Update_Symbol_Set"},
    {1249, "Open_Google_Street_View"},
    {1250, "Colors"},
    {1251, "Color_Picker"},
    {1252, "Colors#Spot_colors"},
    {1253, "Colors#Load_Colors_From"},
    {1254, "Colors#Load_Colors_and_Symbols_From"},
    {1255, "Colors_Not_Found"},
    {1256, "Color_Swatch"},
    {1257, "Blend_Mode"},
    {1258, "Map#Compare_Symbols_and_Colors"},
    {1259, "Map#Map_Information"},
    {1260, "Sketch"},
    {1261, "Layout"},
    {1262, "Layout#Edit_Layout_Objects"},
    {1263, "Layout#Add_Map_Legend"},
    {1264, "Layout#Add_Trim_and_Bleed_Marks"},
    {1265, "Layout#Create_Graticule_Name_Index"},
    {1266, "Layout#Create_Name_Index"},
    {1267, "Multiple_Representation"},
    {1268, "Database"},
    {1269, "Database#Introduction_to_Database_Connection"},
    {1270, "Database#General_Settings_for_the_Selected_Dataset"},
    {1271, "Database#Create_and_Edit_Secondary_Tables"},
    {1272, "Database#Define_Special_Fields"},
    {1273, "Database#dase"},
    {1274, "Database#ODBC"},
    {1275, "Database#Creating_a_New_Database_Table"},
    {1276, "Database#Link_Object"},
    {1277, "Database#Find_Object"},
    {1278, "Database#Select_Database_Object"},
    {1279, "Database#Manage_Database_Connections"},
    {1280, "Database#Convert"},
    {1281, "Database#Create_and_Update_Records"},
    {1282, "Database#Update_Special_Fields"},
    {1283, "Database#Create_Objects_from_Table"},
    {1284, "Database#Assign_Symbols_from_Database_Records"},
    {1285, "Database#Add_Texts_by_Records"},
    {1286, "Database#Set_Object_Direction_from_Database_Records"},
    {1287, "Database#Merge_Objects_by_Records"},
    {1288, "Database#Select_Linked_Objects_with_Record"},
    {1289, "Database#Select_Linked_Objects_without_Record"},
    {1290, "Database#Select_Objects_Linked_to_the_same_Record"},
    {1291, "Database#Delete_Record_when_Deleting_Object"},
    {1292, "Database#Create_Record_when_Cutting_Object"},
    {1293, "Database#Database_Information"},
    {1294, "Database#Database_Compatibility"},
    {1295, "Thematic_Map"},
    {1296, "Background_Map"},
    {1297, "Background_Map#Open_a_Background_Map"},
    {1298, "Background_Map#Adjust_a_Background_Map"},
    {1299, "Background_Map#Hide_all_Background_Maps"},
    {1300, "Background_Map#Manage_Background_Maps"},
    {1301, "Background_Map#Scanning_a_Background_Map"},
    {1302, "Background_Map#Use_a_Georeferenced_Raster_Map_as_Background_Map"},
    {1303, "Background_Map#Use_a_Non_Georeferenced_Raster_Map_as_Background_Map"},
    {1304, "WMS"},
    {1305, "WMS#Proxy_Server_Authorization"},
    {1306, "Online_Map_Services"},
    {1307, "DEM"},
    {1308, "DEM_Import_Wizard"},
    {1309, "DEM_Import_Wizard#Extract_Features"},
    {1310, "DEM#Merge_DEM"},
    {1311, "DEM#Calculate_DEM_Difference"},
    {1312, "DEM#Create_Contour_Lines"},
    {1313, "DEM#Create_Hypsometric_Map"},
    {1314, "DEM#Create_Hill_Shading"},
    {1315, "DEM#Calculate_Slope_Gradient"},
    {1316, "DEM#Classify_Vegetation_Height"},
    {1317, "DEM#Merge_Contour_Lines_By_Selected_Symbols"},
    {1318, "DEM#Create_Profile"},
    {1319, "DEM#Export"},
    {1320, "LiDAR_Point_Cloud"},
    {1321, "GPS"},
    {1322, "GPS#Real_Time_GPS"},
    {1323, "GPS#Adjust_GPS"},
    {1324, "GPS#Import_Data_from_GPS_Device"},
    {1325, "GPS#Import_from_File"},
    {1326, "Laser_Rangefinder"},
    {1327, "ZELK_Preferences"},
    {1328, "ZELK_Preferences#Toolbars"},
    {1329, "ZELK_Preferences#Legibility"},
    {1330, "Shortcuts"},
    {1331, "Backup_and_Restore_Options"},
    {1332, "Relink_Directories"},
    {1333, "Course_Setting_for_Ruzadidazazo"},
    {1334, "New_Course_Setting_Project_Wizard"},
    {1335, "Upload_to_SPORTident_Center"},
    {1336, "Upload_to_Livelox"},
    {1337, "Add_Course_Setting_Objects"},
    {1338, "Create_a_New_Course"},
    {1339, "Create_a_New_Class"},
    {1340, "Compose_Course"},
    {1341, "Insert_Course_Object"},
    {1342, "Insert_Course_Object_to_Courses"},
    {1343, "Delete_Course_Object_from_Courses"},
    {1344, "Edit_Text_Control_Description"},
    {1345, "Auto_Control_Description"},
    {1346, "Punching_Unit_IDs"},
    {1347, "Course_Statistic_and_Event_Statistic"},
    {1348, "Course_Setting_Consistency_Check_Report"},
    {1349, "Course_Setting_for_Ruzadidazazo#Compare_Course_Setting_Files"},
    {1350, "Course_Setting_for_Ruzadidazazo#Print"},
    {1351, "Print_Courses"},
    {1352, "Print_Control_Descriptions"},
    {1353, "Course_Setting_Import"},
    {1354, "Course_Setting_Export"},
    {1355, "Course_Setting_Export#Export_Courses_KMZ"},
    {1356, "Course_Setting_Options"},
    {1357, "Canvases"},
    {1358, "Canvases#Extent"},
    {1359, "Route_Analyzer"},
    {1360, "Tutorials"},
    {1361, "Technical_Data#ZELK_Limits"},
    {1362, "Internal_Error"},
    {1363, "License_Terms"},
    {1364, "File_Versions_of_ZELK"},
    {1365, "Service_Update#ZELK_Updater"},
    {1366, "Service_Update#ZELK_Service_Update"},
    {1370, "ZELK_Sketch_App"},
    {1371, "QR_Code_Generator"},
    {1372, "Current_Software_Version_of_ZELK"},
    {1373, "Microsoft_Edge_WebView2"},
};
// Catches a row lost or added by accident, but not a wrong order or a duplicate key. The numbers
// have gaps: 1000 to 1373 would be 374 rows, and 1006, 1102 and 1367 to 1369 have none. Whoever
// adds or removes a row changes this count with it.
static_assert(std::size(kHelpTable) == 369);

// The check runs in the background, never on the GUI thread, and
// a site that does not answer within this time counts as unreachable.
constexpr int kServerCheckTimeoutMs = 10000;

// The setting lives inside the function, so it is constructed on first use and does not depend on
// the order in which other static objects are initialised. The reference lets the setter and the
// getter share one string. It starts empty, which means offline help only. No lock guards it.
QString& SiteAddress() {
    static QString address;
    return address;
}

// Same pattern as SiteAddress. An empty function, the initial state, means that Open shows the
// target itself.
Help::TOpener& Opener() {
    static Help::TOpener opener;
    return opener;
}

// Replacement for the network probe; while it is empty, HelpContextToPageName uses
// NetworkServerCheck.
Help::TServerCheck& ServerCheck() {
    static Help::TServerCheck check;
    return check;
}

// A help request never ends in silence: a missing offline file, or a desktop
// with nothing to show it, is said plainly.
void Open(const QUrl& target) {
    // An installed opener takes over completely: it receives the target before the test for a
    // missing file, so neither that test nor the message boxes below apply to it.
    if (Opener()) {
        Opener()(target);
        return;
    }
    // Only local targets can be tested here; a web address goes straight to the desktop. isFile is
    // also false for a folder, so a folder with the name of the PDF is reported as missing too.
    if (target.isLocalFile() && !QFileInfo(target.toLocalFile()).isFile()) {
        InfoMessage(s_NoHelpInstalled, QLatin1Char('\'') + target.toLocalFile() + QLatin1Char('\''), 0);
        return;
    }
    // A local target is handed over as a plain path, not as a file: address. A web address is
    // written fully encoded, so that the percent escapes in the page title survive the conversion
    // to text.
    const QString name = target.isLocalFile() ? target.toLocalFile() : target.toString(QUrl::FullyEncoded);
    // Filled by the call below when it fails; the box then shows the target and this reason joined
    // by a semicolon.
    QString error;
    if (!Platform::OpenWithAssociatedProgram(name, error))
        ErrorMessage(s_HelpCannotBeShown, name + QStringLiteral(";") + error, 0);
}

// One manager serves all checks and is created at the first one. The application object must exist
// by then and still be alive at later calls, because it owns the manager and deletes it, while the
// static pointer keeps its value.
QNetworkAccessManager& Network() {
    static QNetworkAccessManager* manager = [] {
        auto* m = new QNetworkAccessManager(QCoreApplication::instance());
        // Applies to each request sent through this manager. A request that runs into the limit is
        // aborted and still emits finished, with an error set, so the check gets its answer of
        // false instead of waiting forever.
        m->setTransferTimeout(kServerCheckTimeoutMs);
        return m;
    }();
    return *manager;
}

// Returns at once; answer is called later from the event loop, when the reply has finished.
// Without a running event loop it is never called. The address probed is that of the wanted page,
// not just the host, so a page the server answers with 404 counts as down as well and leads to the
// offline file.
void NetworkServerCheck(const QUrl& address, std::function<void(bool)> answer) {
    QNetworkRequest request(address);
    // Redirects are followed as long as they do not lead from https to http. The status examined
    // below is then that of the final page, not of the first redirect.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // HEAD asks for the headers only, so the page is not downloaded just to learn whether it is
    // there.
    QNetworkReply* reply = Network().head(request);
    // The function object is moved into the lambda because the parameter is gone by the time the
    // reply finishes. With the reply as context object as well as sender, the connection ends with
    // the reply.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, answer = std::move(answer)] {
        // When no HTTP response came, for instance because the host was not found, the attribute
        // is an invalid variant and toInt gives 0.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Both conditions must hold: the transfer ended without an error and a real HTTP status
        // below 400 arrived. So 200 counts as up, while 404, 503 and the 0 of a missing response
        // do not.
        const bool up = reply->error() == QNetworkReply::NoError && status > 0 && status < 400;
        // The reply belongs to the receiver of finished and must not be deleted directly inside
        // its own signal, so deletion is left to the event loop. The result is already held in up,
        // and answer does not need the reply.
        reply->deleteLater();
        answer(up);
    });
}

}  // namespace

// The table title for a context, section included, or an empty string when the context has no row.
// For example, 1008 gives "Graphical_User_Interface#Toolbars".
QString HelpPageTitle(int helpContext) {
    const auto* end = std::end(kHelpTable);
    // Finds the first row whose key is not less than helpContext, which is correct only while the
    // table stays ascending.
    const auto* row = std::lower_bound(std::begin(kHelpTable), end, helpContext,
                                       [](const THelpRow& r, int key) { return r.Context < key; });
    // The row found may belong to a larger key: 1006 lands on the row of 1007 and is rejected by
    // the comparison. A context above 1373 gives end, which must be tested first because it cannot
    // be dereferenced.
    if (row == end || row->Context != helpContext)
        return QString();
    return QString::fromLatin1(row->Title);
}

// Entry point for a help request. The widget is not used. The page may open after this function
// has returned, since the network check answers later, so a caller cannot take the return as a
// sign that help is visible.
void HelpContextToPageName(const QWidget*, int helpContext) {
    // Empty for an unknown context. The request still goes on: offline it makes no difference,
    // online the address then carries "title=" with nothing after it.
    const QString title = HelpPageTitle(helpContext);
    // Without a site there is nothing to probe, so no network request is made. The offline file is
    // opened as a whole; the page title and section play no part in that.
    if (Help::HelpSiteAddress().isEmpty()) {
        Open(QUrl::fromLocalFile(Help::OfflineHelpFile()));
        return;
    }
    const QUrl online = Help::OnlineHelpAddress(title);
    // Captures the address by value, because it may run long after this function's locals are
    // gone. The offline path is worked out only when it is needed.
    auto answer = [online](bool up) {
        Open(up ? online : QUrl::fromLocalFile(Help::OfflineHelpFile()));
    };
    // An installed check gets the same address and the same callback as the network check. It may
    // call back at once or later, but has to do so exactly once: without a call nothing opens, and
    // a second call opens help twice.
    if (ServerCheck())
        ServerCheck()(online, answer);
    else
        NetworkServerCheck(online, answer);
}

namespace Help {

// An empty address switches online help off. The value should consist of scheme and host, since
// OnlineHelpAddress replaces any path and query in it. A check already under way keeps the address
// it was started with.
void SetHelpSiteAddress(const QString& address) { SiteAddress() = address; }
QString HelpSiteAddress() { return SiteAddress(); }

// Builds the wiki address of a title. "Edit_Object#Measure" becomes the site followed by
// "/wiki/zelk/en/index.php?title=Edit_Object#Measure". The site address must not be empty, or the
// result has no host; HelpContextToPageName tests that before it calls.
QUrl OnlineHelpAddress(const QString& pageTitle) {
    QUrl url(HelpSiteAddress());
    url.setPath(QStringLiteral("/wiki/zelk/en/index.php"));
    // Splits at the first "#", with -1 meaning that the title names a whole page. Left in the
    // title, the "#" would be escaped as %23 and asked for as part of the page name.
    const qsizetype hash = pageTitle.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? pageTitle : pageTitle.left(hash);
    // The title is escaped first so that characters such as "&" or "+" cannot end or alter the
    // query. StrictMode then tells QUrl that the text is already encoded. The escaped bytes are
    // pure ASCII, so fromLatin1 loses nothing.
    url.setQuery(QStringLiteral("title=") + QString::fromLatin1(QUrl::toPercentEncoding(page)), QUrl::StrictMode);
    // The section starts one past the "#", because QUrl writes that character itself.
    if (hash >= 0)
        url.setFragment(pageTitle.mid(hash + 1));
    return url;
}

// Only builds the path; whether the file is there is tested in Open, which tells the user when it
// is missing.
QString OfflineHelpFile() {
    return Platform::ProgramDataFolder() + QStringLiteral("/Wiki/ZELK_Offline_Wiki.pdf");
}

// Passing an empty function brings back the normal way of opening, because Open tests for one at
// each call.
void SetOpener(TOpener opener) { Opener() = std::move(opener); }
// Passing an empty function brings back the network probe. The new check is used from the next
// help request on.
void SetServerCheck(TServerCheck check) { ServerCheck() = std::move(check); }

}
