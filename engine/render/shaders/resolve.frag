// The multisampled frame resolved into the pixels under it: the mean of each pixel's samples.
uniform sampler2DMS uFrame;
uniform int uSamples;
out vec4 fragColor;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uSamples; ++i)
        sum += texelFetch(uFrame, pixel, i).rgb;
    fragColor = vec4(sum / float(uSamples), 1.0);
}
