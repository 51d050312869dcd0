// The SMP module's frame computation: the 22 raw detector readings of one frame become the
// conductance, capacitance, bulk conductivity, permittivity and pore-water conductivity of each
// ring and the module's temperature.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The module's 19 parameters, filled from the main window's [SMPConst] settings.
struct TSMPparameters
{
    double F_Wg0 = 0;
    double F_WgM0X = 0;
    double F_Wg100 = 0;
    double F_WgM100X = 0;
    double F_Ec0 = 0;
    double F_EcM0X = 0;
    double F_Ec100 = 0;
    double F_EcM100X = 0;
    double F_OffsetTemp = 0;
    double F_FOSC2 = 0; // oscillator frequency, Hz; 0 means the module's standard 20 MHz
    double F_An = 0;
    double F_LSerieX = 0; // series inductance of ring X, henry
    double F_RSerieX = 0; // series resistance of ring X, ohm
    double F_WgM0Y = 0;
    double F_WgM100Y = 0;
    double F_EcM0Y = 0;
    double F_EcM100Y = 0;
    double F_LSerieY = 0;
    double F_RSerieY = 0;
};

// The calibration constants of the SMP calibration file: four polynomials (coefficients 0 to 9)
// and the permittivity span constants of both rings.
struct TSmpCalConst
{
    std::array<double, 10> ECConstantx {};
    std::array<double, 10> ECConstanty {};
    std::array<double, 10> WCConstantx {};
    std::array<double, 10> WCConstanty {};
    double WCx0 = 0;
    double WCx80 = 0;
    double ECx80 = 0;
    double WCy0 = 0;
    double WCy80 = 0;
    double ECy80 = 0;
};

// The result of one frame: 11 computed values, then the frame's 22 raw numbers as received.
struct TSMPMeasValues
{
    double Gx = 0; // conductance, mS
    double Gy = 0;
    double Cx = 0; // capacitance, pF
    double Cy = 0;
    double Ctotx = 0; // bulk conductivity, 10000 x S/m
    double Ctoty = 0;
    double Wtotx = 0; // relative permittivity x 10
    double Wtoty = 0;
    double Ttot = 0;     // temperature, degrees Celsius
    double IonconcX = 0; // ionic conductivity of the pore water
    double IonconcY = 0;
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0, J = 0, K = 0, L = 0,
           M = 0, N = 0, O = 0, P = 0, Q = 0, R = 0, S = 0, TT = 0, U = 0, V = 0;
};

// How a frame came out.
enum class TSMPFrameResult : std::uint8_t {
    // The values are computed.
    Computed,
    // A group is missing, not a number, zero, or (groups 4 to 19) negative: the 11 computed
    // values are 0 and the raw values are left as they were.
    Rejected,
    // A step had no finite result (a division by zero, an overflow, an invalid operation):
    // the values are left untouched and the frame is to be discarded.
    Failed,
};

// Computes one frame (its text from the first byte after a GS up to and including the closing
// GS) into Values. An oscillator frequency of 0 in Parameters is set to 20 MHz first.
TSMPFrameResult ComputeSMPFrame(const QString &Frame, TSMPparameters &Parameters,
    const TSmpCalConst &Constants, TSMPMeasValues &Values);
