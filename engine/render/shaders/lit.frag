#version 330 core
// Hemisphere ambient, a wrapped (soft) directional light, a faint highlight and a rim that lifts
// silhouettes off the background.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uEye;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uRimColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));  // mesh v runs up the image
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float diffuse = max((dot(n, uToLight) + 0.35) / 1.35, 0.0);
    vec3 h = normalize(uToLight + v);
    float highlight = pow(max(dot(n, h), 0.0), 40.0) * 0.18;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    vec3 color = base.rgb * (ambient + uLightColor * diffuse) + uLightColor * highlight + uRimColor * rim;
    fragColor = vec4(min(color, vec3(1.0)), base.a);
}
