// The deferred path's light pass: one light's diffuse and specular light on every pixel its volume
// covers, from the depth and the world-space normals the base pass left ("_CameraDepthTexture",
// "_CameraNormalsTexture"). The position is rebuilt along the ray through the pixel: a volume's
// vertex in camera space, or for a screen quad the camera-space point its normal carries
// ("_LightAsQuad" 1). Pass 0 for buffers of 8 bits, pass 1 for high dynamic range. Point and spot
// lights fade with the forward path's attenuation ramp; a spot light's cone is its cookie, and a
// directional light's cookie ("DIRECTIONAL_COOKIE") is read over its plane through "_LightMatrix0",
// a point light's cube cookie ("POINT_COOKIE") in the direction from the light. A
// shadowed main directional light ("SHADOWS_SCREEN") reads its shadows from "_ShadowMapTexture",
// gathered into a texture of the screen's size before its pass. The alpha carries the specular
// light (as the colour does: 2^-light in 8 bits, added in high dynamic range) at the power the base
// pass wrote in the normals' alpha; 0 there gives none.
Shader "Hidden/Internal-PrePassLighting" {
Properties {
	_LightTexture0 ("", 2D) = "white" {}
}
SubShader {
	// Multiplies the light into a buffer that starts white, as 2^-light: 8 bits keep the range.
	Pass {
		ZWrite Off
		Blend DstColor Zero
		Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
				Keywords { "POINT" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	// The attenuation ramp of the forward path: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "POINT_COOKIE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump samplerCube _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	// The attenuation ramp of the forward path: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	// The cube cookie in the direction from the light.
	atten *= textureCube (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xyz).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "POINT" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	// The attenuation ramp of the forward path: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "POINT_COOKIE" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump samplerCube _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	// The attenuation ramp of the forward path: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	// The cube cookie in the direction from the light.
	atten *= texture (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xyz).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SPOT" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	highp vec4 p = _LightMatrix0 * vec4 (world, 1.0);
	atten *= p.w > 0.0 ? texture2D (_LightTexture0, p.xy / p.w + 0.5).w : 0.0;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "SPOT" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	highp vec4 p = _LightMatrix0 * vec4 (world, 1.0);
	atten *= p.w > 0.0 ? texture (_LightTexture0, p.xy / p.w + 0.5).w : 0.0;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	mediump float atten = 1.0;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL_COOKIE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The cookie over the light's plane, tiled by its size.
	mediump float atten = texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform mediump sampler2D _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The main light's shadows, gathered on the screen before this pass.
	mediump float atten = texture2D (_ShadowMapTexture, uv).x;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform mediump sampler2D _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The main light's shadows, gathered on the screen before this pass.
	mediump float atten = texture2D (_ShadowMapTexture, uv).x * texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "DIRECTIONAL" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	mediump float atten = 1.0;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "DIRECTIONAL_COOKIE" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The cookie over the light's plane, tiled by its size.
	mediump float atten = texture (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform mediump sampler2D _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The main light's shadows, gathered on the screen before this pass.
	mediump float atten = texture (_ShadowMapTexture, uv).x;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform mediump sampler2D _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The main light's shadows, gathered on the screen before this pass.
	mediump float atten = texture (_ShadowMapTexture, uv).x * texture (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (exp2 (-light), exp2 (-spec));
}
#endif
"
			}
		}
	}
	// Adds the light into a high-dynamic-range buffer that starts black.
	Pass {
		ZWrite Off
		Blend One One
		Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
				Keywords { "POINT" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	// The attenuation ramp of the forward path: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "POINT_COOKIE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump samplerCube _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	// The attenuation ramp of the forward path: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	// The cube cookie in the direction from the light.
	atten *= textureCube (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xyz).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "POINT" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	// The attenuation ramp of the forward path: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "POINT_COOKIE" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump samplerCube _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	// The attenuation ramp of the forward path: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	// The cube cookie in the direction from the light.
	atten *= texture (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xyz).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SPOT" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	highp vec4 p = _LightMatrix0 * vec4 (world, 1.0);
	atten *= p.w > 0.0 ? texture2D (_LightTexture0, p.xy / p.w + 0.5).w : 0.0;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "SPOT" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = _LightPos.xyz - world;
	highp float x = dot (toLight, toLight) * _LightPos.w;
	mediump float atten = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	highp vec4 p = _LightMatrix0 * vec4 (world, 1.0);
	atten *= p.w > 0.0 ? texture (_LightTexture0, p.xy / p.w + 0.5).w : 0.0;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	mediump float atten = 1.0;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL_COOKIE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The cookie over the light's plane, tiled by its size.
	mediump float atten = texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform mediump sampler2D _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The main light's shadows, gathered on the screen before this pass.
	mediump float atten = texture2D (_ShadowMapTexture, uv).x;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform mediump sampler2D _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 v_screen;
varying highp vec3 v_ray;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture2D (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The main light's shadows, gathered on the screen before this pass.
	mediump float atten = texture2D (_ShadowMapTexture, uv).x * texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture2D (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	gl_FragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "DIRECTIONAL" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	mediump float atten = 1.0;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "DIRECTIONAL_COOKIE" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The cookie over the light's plane, tiled by its size.
	mediump float atten = texture (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform mediump sampler2D _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The main light's shadows, gathered on the screen before this pass.
	mediump float atten = texture (_ShadowMapTexture, uv).x;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (light, spec);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
out highp vec4 v_screen;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	// The point in the camera's own space (looking along +z): a volume's vertex, or for a quad the
	// point its normal carries.
	highp vec3 view = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3 (1.0, 1.0, -1.0);
	v_ray = mix (view, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform mediump sampler2D _LightTexture0;
uniform mediump sampler2D _ShadowMapTexture;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 v_screen;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
	highp float depth = texture (_CameraDepthTexture, uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = (_CameraToWorld * vec4 (v_ray * (eye / v_ray.z), 1.0)).xyz;
	mediump vec3 n = normalize (texture (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
	highp vec3 toLight = -_LightDir.xyz;
	// The main light's shadows, gathered on the screen before this pass.
	mediump float atten = texture (_ShadowMapTexture, uv).x * texture (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
	mediump vec3 l = normalize (toLight);
	mediump vec3 light = _LightColor.rgb * (max (0.0, dot (n, l)) * atten);
	// Blinn-Phong specular at the power the base pass left in the normals' alpha (none at 0),
	// in the light's luminance.
	mediump float power = texture (_CameraNormalsTexture, uv).w * 128.0;
	highp vec3 h = normalize (l + normalize (_WorldSpaceCameraPos - world));
	mediump float spec = power > 0.0 ? pow (max (0.0, dot (n, h)), power) * atten * dot (_LightColor.rgb, vec3 (0.22, 0.707, 0.071)) : 0.0;
	_glesFragColor = vec4 (light, spec);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
