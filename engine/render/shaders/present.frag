// The finished frame copied to the window pixel for pixel (the off-screen target and the window
// have the same size).
uniform sampler2D uFrame;
out vec4 fragColor;
void main() {
    fragColor = vec4(texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0).rgb, 1.0);
}
