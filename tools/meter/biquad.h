#pragma once
// Second-order filters (designs after Robert Bristow-Johnson's cookbook) and a one-pole smoother,
// shared by the meters and the voices.

namespace sound {

class Biquad {
  public:
    /// Low-pass at `hz` with quality `q` for `rate` Hz.
    static Biquad LowPass(double hz, double q, int rate);
    /// High-pass at `hz` with quality `q`.
    static Biquad HighPass(double hz, double q, int rate);
    /// Band-pass at `hz` (unity gain at the centre) with quality `q`.
    static Biquad BandPass(double hz, double q, int rate);
    /// A filter of the given coefficients (normalised by a0).
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
        : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}

    /// Filters one sample.
    double Step(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// y += (x - y)·k: a gentle low-pass whose corner is set in Hz.
class OnePole {
  public:
    /// A low-pass with its corner at `hz` for `rate` Hz.
    OnePole(double hz, int rate);
    /// Filters one sample.
    double Step(double x) {
        y_ += (x - y_) * k_;
        return y_;
    }

  private:
    double k_;
    double y_ = 0;
};

}  // namespace sound
