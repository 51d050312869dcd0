/*
 * Holds the chart limits as plain globals with their start values; the scale dialog reaches them
 * by address through scalesOf and overwrites them on OK.
 */
#include "views/ChartScaleVars.h"

// The values of a settings file without a [CptChart] section.
double FS_qc_var = 50.0;
double MS_qc_var = 0.0;
double FS_fs_var = 1.0;
double MS_fs_var = 0.0;
double FS_pp_var = 2.0;
// The one lower limit below zero: this group's scale starts out from -0.5 to 2.0.
double MS_pp_var = -0.5;
double FS_Rf_var = 50.0;
double MS_Rf_var = 0.0;
double FS_Qt_var = 200.0;
double MS_Qt_var = 0.0;
double FS_Qst_var = 100.0;
double MS_Qst_var = 0.0;
double FS_inc_var = 25.0;
double MS_inc_var = 0.0;
double FS_Temp_var = 50.0;
double MS_Temp_var = 0.0;
double MS_FFD1_var = 0.0;
double FS_FFD1_var = 10000.0;
double MS_FFD2_var = 0.0;
double FS_FFD2_var = 10000.0;
double MS_aux_var = 0.0;
double FS_aux_var = 1000.0;
double MS_Er_ave_var = 0.0;
double FS_Er_ave_var = 80.0;
double MS_conducave_var = 0.0;
double FS_conducave_var = 10.0;
