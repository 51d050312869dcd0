// The chart-scale limits per quantity group: the upper (FS_) and lower (MS_) scale that the chart
// scale dialog edits and the settings file keeps.
#pragma once

extern double FS_qc_var;
extern double MS_qc_var;
extern double FS_fs_var;
extern double MS_fs_var;
extern double FS_pp_var;
extern double MS_pp_var;
extern double FS_Rf_var;
extern double MS_Rf_var;
extern double FS_Qt_var;
extern double MS_Qt_var;
extern double FS_Qst_var;
extern double MS_Qst_var;
extern double FS_inc_var;
extern double MS_inc_var;
extern double FS_Temp_var;
extern double MS_Temp_var;
extern double MS_FFD1_var;
extern double FS_FFD1_var;
extern double MS_FFD2_var;
extern double FS_FFD2_var;
extern double MS_aux_var;
extern double FS_aux_var;
extern double MS_Er_ave_var;
extern double FS_Er_ave_var;
extern double MS_conducave_var;
extern double FS_conducave_var;
